/*
 * Builds a zip archive in memory: a libzip buffer source is opened as an empty archive, the
 * entries are added, zip_close writes the result into that source, and its bytes are read back
 * into a vector. A failure at any step frees the libzip objects held so far and returns nothing,
 * with a message.
 */
#include <zip.h>

#include <cstdio>

#include "cli/zip_archive.h"

namespace morvane {
namespace {

std::optional<std::vector<std::uint8_t>> failWith(std::string* error, const std::string& message) {
    if (error != nullptr) {
        *error = "cannot make the zip archive: " + message;
    }
    return std::nullopt;
}

// The bytes libzip wrote into the buffer source.
std::optional<std::vector<std::uint8_t>> sourceBytes(zip_source_t* source) {
    if (zip_source_open(source) < 0) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    zip_int64_t got = 0;
    // zip_source_read gives the count read, 0 at the end and a negative value on an error, so the
    // last got tells a complete copy from a broken one.
    while ((got = zip_source_read(source, chunk, sizeof chunk)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    zip_source_close(source);
    if (got < 0) {
        return std::nullopt;
    }
    return bytes;
}

bool addEntries(zip_t* archive, const std::vector<ArchiveEntry>& entries, std::string& problem) {
    for (const ArchiveEntry& entry : entries) {
        // The 0 leaves the bytes with the caller: libzip does not copy them and reads them as late
        // as zip_close, so the entries must live until then.
        zip_source_t* data = zip_source_buffer(archive, entry.bytes->data(), entry.bytes->size(), 0);
        if (data == nullptr) {
            problem = zip_strerror(archive);
            return false;
        }
        if (zip_file_add(archive, entry.name.c_str(), data, ZIP_FL_ENC_UTF_8) < 0) {
            problem = entry.name + ": " + zip_strerror(archive);
            // Adding hands data to the archive only when it succeeds; after a refusal it is still
            // ours to free.
            zip_source_free(data);
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> zipArchiveBytes(const std::vector<ArchiveEntry>& entries, std::string* error) {
    zip_error_t zipError;
    zip_error_init(&zipError);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &zipError);
    if (target == nullptr) {
        const std::string message = zip_error_strerror(&zipError);
        zip_error_fini(&zipError);
        return failWith(error, message);
    }
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &zipError);
    if (archive == nullptr) {
        const std::string message = zip_error_strerror(&zipError);
        zip_error_fini(&zipError);
        zip_source_free(target);
        return failWith(error, message);
    }
    zip_error_fini(&zipError);
    // Opening gave our reference to the archive, which drops it when closed or discarded; this
    // extra one is matched by a zip_source_free on each path below.
    zip_source_keep(target);  // the archive's bytes stay in it after zip_close
    std::string problem;
    if (!addEntries(archive, entries, problem)) {
        zip_discard(archive);
        zip_source_free(target);
        return failWith(error, problem);
    }
    if (zip_close(archive) < 0) {
        problem = zip_strerror(archive);
        // A failed zip_close leaves the archive open, so it must still be discarded.
        zip_discard(archive);
        zip_source_free(target);
        return failWith(error, problem);
    }
    auto bytes = sourceBytes(target);
    zip_source_free(target);
    if (!bytes) {
        return failWith(error, "cannot read back the archive libzip wrote");
    }
    return bytes;
}

}  // namespace morvane
