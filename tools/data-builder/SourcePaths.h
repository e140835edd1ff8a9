#pragma once

// The names of the data builder's world: sources and raw inputs relative to the source folder, resource paths
// ("Dir\Name.ext:id") and compiled files ("Dir\Name_id.crs"), all with "\" separators.

#include <string>

namespace DataBuilder
{
    // The identifier a resource path without one has.
    constexpr const wchar_t* DefaultIdentifier = L"resource";

    // Letters, digits and "_", at least one.
    bool IsIdentifier(const std::wstring& text);

    // The resource path a pointer written in the source at sourcePath names: ":id" is a resource of that source;
    // otherwise a relative path with a file name that has an extension, an optional ":id" ("resource" when none).
    // Empty when the text is none of these (absolute paths, "." or ".." steps, empty steps).
    std::wstring ResourcePathOf(const std::wstring& text, const std::wstring& sourcePath);

    // The raw input a source at sourcePath names, relative to the source folder: the text is relative to the
    // source's own folder and may step up with "..", but not out of the source folder. Empty when it cannot be.
    std::wstring InputPathOf(const std::wstring& text, const std::wstring& sourcePath);

    // "Dir\Name.ext:id" gives "Dir\Name_id.crs": the extension is not part of it.
    std::wstring CompiledPathOf(const std::wstring& resourcePath);

    // Letters A to Z folded to lower case: the comparison key of paths, as the file system and the engine's resource
    // cache compare them.
    std::wstring FoldCase(std::wstring text);
}
