#include "glyphs/installed_faces.h"

namespace morvane {

std::vector<std::uint32_t> codePagesOfRange(std::uint32_t codePageRange) {
    // The code page of each bit of the OS/2 table's ulCodePageRange1 that a
    // character set stands for; the bits between are reserved.
    constexpr struct {
        int bit;
        std::uint32_t codePage;
    } kBits[] = {{0, 1252},  {1, 1250},  {2, 1251},  {3, 1253},  {4, 1254},  {5, 1255},  {6, 1256}, {7, 1257},
                 {8, 1258},  {16, 874},  {17, 932},  {18, 936},  {19, 949},  {20, 950},  {21, 1361}, {31, 0}};
    std::vector<std::uint32_t> codePages;
    for (const auto& entry : kBits) {
        if ((codePageRange >> entry.bit & 1u) != 0) {
            codePages.push_back(entry.codePage);
        }
    }
    return codePages;
}

}  // namespace morvane
