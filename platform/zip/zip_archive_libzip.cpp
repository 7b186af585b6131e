/*
 * Writes a zip archive through libzip, which is loaded at run time with dlopen instead of being
 * linked. libZip hands out one table of function pointers for the process, and
 * zipArchivesUnavailable lets a caller ask beforehand whether loading works. zipArchiveBytes opens
 * an archive on a growing memory source, adds the entries, closes it so that libzip writes the
 * data, and then reads the source back. Most of the care goes into ownership: which call takes
 * over a source, and who frees it when a step fails.
 */
#include <dlfcn.h>
#include <zip.h>

#include <cstdio>
#include <cstring>

#include "platform/zip/zip_archive.h"

namespace morvane {
namespace {

// libzip, with the compression and crypto libraries it brings, takes longer
// to load than a whole small build takes; only writing an archive needs it,
// so it is loaded then, once a process, and never unloaded.
struct LibZip {
    // decltype takes each pointer's type from the header without calling the function, so the
    // signatures match zip.h and the program needs no link to the library.
    decltype(&::zip_close) close = nullptr;
    decltype(&::zip_discard) discard = nullptr;
    decltype(&::zip_error_fini) error_fini = nullptr;
    decltype(&::zip_error_init) error_init = nullptr;
    decltype(&::zip_error_strerror) error_strerror = nullptr;
    decltype(&::zip_file_add) file_add = nullptr;
    decltype(&::zip_open_from_source) open_from_source = nullptr;
    decltype(&::zip_source_buffer) source_buffer = nullptr;
    decltype(&::zip_source_buffer_create) source_buffer_create = nullptr;
    decltype(&::zip_source_close) source_close = nullptr;
    decltype(&::zip_source_free) source_free = nullptr;
    decltype(&::zip_source_keep) source_keep = nullptr;
    decltype(&::zip_source_open) source_open = nullptr;
    decltype(&::zip_source_read) source_read = nullptr;
    decltype(&::zip_strerror) strerror = nullptr;
};

// Looks up one symbol and stores its address in function. The bytes are copied because C++ does
// not promise a cast from an object pointer to a function pointer; the assertion makes sure that
// both have the same size.
template <typename Function>
bool bind(void* library, const char* name, Function& function) {
    void* symbol = ::dlsym(library, name);
    static_assert(sizeof symbol == sizeof function);
    std::memcpy(&function, &symbol, sizeof function);
    return symbol != nullptr;
}

std::optional<LibZip> loadLibZip() {
    // RTLD_NOW resolves the library's own symbols at once, so a missing dependency shows up here
    // and not in the middle of writing. RTLD_LOCAL keeps its names from serving libraries loaded
    // later.
    void* library = ::dlopen(MORVANE_LIBZIP_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        return std::nullopt;
    }
    LibZip zip;
    // The chain stops at the first missing symbol. A partly filled table is never handed out, so
    // users of LibZip need not test single pointers.
    const bool bound =
        bind(library, "zip_close", zip.close) && bind(library, "zip_discard", zip.discard) &&
        bind(library, "zip_error_fini", zip.error_fini) && bind(library, "zip_error_init", zip.error_init) &&
        bind(library, "zip_error_strerror", zip.error_strerror) && bind(library, "zip_file_add", zip.file_add) &&
        bind(library, "zip_open_from_source", zip.open_from_source) &&
        bind(library, "zip_source_buffer", zip.source_buffer) &&
        bind(library, "zip_source_buffer_create", zip.source_buffer_create) &&
        bind(library, "zip_source_close", zip.source_close) && bind(library, "zip_source_free", zip.source_free) &&
        bind(library, "zip_source_keep", zip.source_keep) && bind(library, "zip_source_open", zip.source_open) &&
        bind(library, "zip_source_read", zip.source_read) && bind(library, "zip_strerror", zip.strerror);
    if (!bound) {
        ::dlclose(library);
        return std::nullopt;
    }
    return zip;
}

const LibZip* libZip() {
    // A local static is initialised once, even when several threads arrive together. A failed load
    // is kept as well, so later calls do not try again.
    static const std::optional<LibZip> loaded = loadLibZip();
    return loaded ? &*loaded : nullptr;
}

std::optional<std::vector<std::uint8_t>> failWith(std::string* error, const std::string& message) {
    if (error != nullptr) {
        *error = "cannot make the zip archive: " + message;
    }
    return std::nullopt;
}

// The bytes libzip wrote into the buffer source.
std::optional<std::vector<std::uint8_t>> sourceBytes(const LibZip& zip, zip_source_t* source) {
    // Reading needs the source opened again, from its start, after the archive has been closed.
    if (zip.source_open(source) < 0) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    zip_int64_t got = 0;
    // A read may return less than asked for, so the loop goes on until 0 marks the end. A negative
    // count is an error, which is tested only after the source has been closed.
    while ((got = zip.source_read(source, chunk, sizeof chunk)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    zip.source_close(source);
    if (got < 0) {
        return std::nullopt;
    }
    return bytes;
}

bool addEntries(const LibZip& zip, zip_t* archive, const std::vector<ArchiveEntry>& entries, std::string& problem) {
    for (const ArchiveEntry& entry : entries) {
        // The last argument, 0, tells libzip not to free the bytes. It does not copy them either,
        // so the vectors behind the entries must stay alive and unchanged until zip_close has read
        // them.
        zip_source_t* data = zip.source_buffer(archive, entry.bytes->data(), entry.bytes->size(), 0);
        if (data == nullptr) {
            problem = zip.strerror(archive);
            return false;
        }
        if (zip.file_add(archive, entry.name.c_str(), data, ZIP_FL_ENC_UTF_8) < 0) {
            problem = entry.name + ": " + zip.strerror(archive);
            // A successful zip_file_add takes over the source, so it is freed by hand only on
            // failure.
            zip.source_free(data);
            return false;
        }
    }
    return true;
}

std::string cannotLoad() { return std::string("cannot load ") + MORVANE_LIBZIP_SONAME + " (libzip)"; }

}  // namespace

std::optional<std::string> zipArchivesUnavailable() {
    if (libZip() == nullptr) {
        return cannotLoad();
    }
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> zipArchiveBytes(const std::vector<ArchiveEntry>& entries, std::string* error) {
    const LibZip* loaded = libZip();
    if (loaded == nullptr) {
        return failWith(error, cannotLoad());
    }
    const LibZip& zip = *loaded;
    // Carries errors only while there is no archive yet; afterwards they are read from the archive
    // itself. The text is copied into a string before error_fini, which may free it.
    zip_error_t zipError;
    zip.error_init(&zipError);
    zip_source_t* target = zip.source_buffer_create(nullptr, 0, 0, &zipError);
    if (target == nullptr) {
        const std::string message = zip.error_strerror(&zipError);
        zip.error_fini(&zipError);
        return failWith(error, message);
    }
    // From here on a successful open owns target, while a failed one leaves it to be freed here.
    zip_t* archive = zip.open_from_source(target, ZIP_TRUNCATE, &zipError);
    if (archive == nullptr) {
        const std::string message = zip.error_strerror(&zipError);
        zip.error_fini(&zipError);
        zip.source_free(target);
        return failWith(error, message);
    }
    zip.error_fini(&zipError);
    zip.source_keep(target);  // the archive's bytes stay in it after zip_close
    std::string problem;
    if (!addEntries(zip, archive, entries, problem)) {
        // Drops the archive with its reference to target, and the next line drops the one taken by
        // source_keep. Both are needed to free the buffer.
        zip.discard(archive);
        zip.source_free(target);
        return failWith(error, problem);
    }
    // The entries are compressed and written here, so errors in their data can first appear at
    // this point. A failed close leaves the archive open, so its message can still be read and it
    // must then be discarded.
    if (zip.close(archive) < 0) {
        problem = zip.strerror(archive);
        zip.discard(archive);
        zip.source_free(target);
        return failWith(error, problem);
    }
    // Has to come before source_free, which gives up the last reference and the buffer with it.
    auto bytes = sourceBytes(zip, target);
    zip.source_free(target);
    if (!bytes) {
        return failWith(error, "cannot read back the archive libzip wrote");
    }
    return bytes;
}

}  // namespace morvane
