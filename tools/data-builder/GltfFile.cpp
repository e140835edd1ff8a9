/*
 * Reads a glTF 2 model, from JSON text or the binary form, into plain lists of meshes, nodes,
 * skins, animations and scenes that refer to each other by index. Read works through the document
 * in dependency order, buffers, views and accessors first, so an index can be checked against a
 * count that is already known. The helpers end a reading by throwing a fault with a message and a
 * place in the JSON, which Read turns into its error result. ReadFloats and ReadIntegers then
 * decode single accessors from the kept buffers, relying on the bounds Read has checked.
 */
#include "data-builder/GltfFile.h"

#include "data-builder/SourceText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <windows.h>

namespace DataBuilder
{
    namespace
    {
        using Json = nlohmann::json;

        // The four letters as a little-endian number: "g" is 0x67 and comes first in the file, so
        // it ends up as the lowest byte.
        constexpr uint32_t GlbMagic = 0x46546C67;      // "glTF"
        constexpr uint32_t GlbJsonChunk = 0x4E4F534A;  // "JSON"
        constexpr uint32_t GlbBinaryChunk = 0x004E4942;  // "BIN\0"
        // Three 32-bit words (magic, version, total length); each chunk then starts with two, its
        // length and its kind.
        constexpr uint32_t GlbHeaderBytes = 12;
        constexpr uint32_t GlbChunkHeaderBytes = 8;
        // The value of mode for a plain triangle list, which is also the default when a primitive
        // gives none.
        constexpr int32_t GltfTriangles = 4;
        constexpr const char* GltfDataPrefix = "data:";
        constexpr const char* GltfBase64Marker = ";base64,";

        // Thrown inside Read alone, caught there: the first fault found ends the reading.
        struct GltfFault
        {
            std::wstring what;
            // Where the fault lies, as a JSON pointer such as "/meshes/0/primitives/1/mode"; empty
            // when it concerns the whole file.
            std::string pointer;
        };

        [[noreturn]] void GltfFail(const std::wstring& what, const std::string& pointer)
        {
            throw GltfFault{what, pointer};
        }

        // UTF-8 to UTF-16 in two calls: the first only measures, the second writes. Passing the
        // size instead of -1 means no terminator is counted, so the result has exactly the
        // measured length. Empty text returns early because MultiByteToWideChar treats a length of
        // 0 as an error; a failed conversion gives an empty string.
        std::wstring GltfWiden(const std::string& text)
        {
            if (text.empty())
                return std::wstring();
            const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
            std::wstring wide(static_cast<size_t>(length > 0 ? length : 0), L'\0');
            if (length > 0)
                MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
            return wide;
        }

        // Copies instead of casting the pointer, since the position need not be aligned for a
        // 32-bit read. The caller makes sure that four bytes are left.
        uint32_t GltfRead32(const std::vector<uint8_t>& bytes, size_t at)
        {
            uint32_t value = 0;
            std::memcpy(&value, bytes.data() + at, 4);
            return value;
        }

        // The member's array, or an empty one when absent; anything but an array fails.
        const Json& GltfArray(const Json& object, const char* name, const std::string& pointer)
        {
            // The result is a reference, so the empty array has to outlive the call; a local one
            // would leave callers with a dangling reference.
            static const Json empty = Json::array();
            auto found = object.find(name);
            if (found == object.end())
                return empty;
            if (!found->is_array())
                GltfFail(L"not an array", pointer + "/" + name);
            return *found;
        }

        // A whole number from lowest to highest, or the fallback when absent.
        int64_t GltfInteger(const Json& object, const char* name, const std::string& pointer, int64_t fallback,
                            int64_t lowest, int64_t highest)
        {
            // The fallback is returned unchecked, so it may lie outside the range. Callers use
            // this to tell an absent member apart: with a fallback of -1 and a lowest of 1, a
            // result of -1 can only mean that nothing was given.
            auto found = object.find(name);
            if (found == object.end())
                return fallback;
            if (!found->is_number_integer())
                GltfFail(L"not a whole number", pointer + "/" + name);
            // An unsigned number above INT64_MAX would turn negative when read as int64_t and
            // could slip into the range. It is held at INT64_MAX instead and then fails against
            // any smaller upper limit.
            const int64_t value = found->is_number_unsigned() && found->get<uint64_t>() > INT64_MAX
                                      ? INT64_MAX
                                      : found->get<int64_t>();
            if (value < lowest || value > highest)
                GltfFail(L"the number " + std::to_wstring(value) + L" lies outside " + std::to_wstring(lowest) +
                             L" to " + std::to_wstring(highest),
                         pointer + "/" + name);
            return value;
        }

        // An index into an array of count entries; required members fail when absent.
        int32_t GltfIndex(const Json& object, const char* name, const std::string& pointer, size_t count,
                          bool required)
        {
            // Yields -1 for an absent optional index. A -1 written in the file is not accepted as
            // absence: the second look at the member sends it on to the range check, which fails
            // it. With count 3 the indices 0 to 2 pass; with count 0 none does.
            if (required && object.find(name) == object.end())
                GltfFail(L"the member is missing", pointer + "/" + name);
            const int64_t value = GltfInteger(object, name, pointer, -1, -1, INT32_MAX);
            if (value == -1 && !required && object.find(name) == object.end())
                return -1;
            if (value < 0 || static_cast<uint64_t>(value) >= count)
                GltfFail(L"the index " + std::to_wstring(value) + L" names nothing (there are " +
                             std::to_wstring(count) + L")",
                         pointer + "/" + name);
            return static_cast<int32_t>(value);
        }

        double GltfNumber(const Json& value, const std::string& pointer)
        {
            if (!value.is_number())
                GltfFail(L"not a number", pointer);
            const double number = value.get<double>();
            if (!std::isfinite(number))
                GltfFail(L"not a finite number", pointer);
            return number;
        }

        std::string GltfText(const Json& object, const char* name, const std::string& pointer)
        {
            auto found = object.find(name);
            if (found == object.end())
                return std::string();
            if (!found->is_string())
                GltfFail(L"not a text", pointer + "/" + name);
            return found->get<std::string>();
        }

        bool GltfFlag(const Json& object, const char* name, const std::string& pointer, bool fallback)
        {
            auto found = object.find(name);
            if (found == object.end())
                return fallback;
            if (!found->is_boolean())
                GltfFail(L"not true or false", pointer + "/" + name);
            return found->get<bool>();
        }

        // Fixed-size numbers (a rotation, a translation) into values.
        void GltfNumbers(const Json& object, const char* name, const std::string& pointer, double* values,
                         size_t count)
        {
            auto found = object.find(name);
            // An absent member leaves the values as the caller set them, which is how defaults
            // such as a scale of 1 survive.
            if (found == object.end())
                return;
            if (!found->is_array() || found->size() != count)
                GltfFail(L"not an array of " + std::to_wstring(count) + L" numbers", pointer + "/" + name);
            for (size_t i = 0; i < count; ++i)
                values[i] = GltfNumber((*found)[i], pointer + "/" + name + "/" + std::to_string(i));
        }

        // Appends the decoded bytes and returns false at the first character outside the standard
        // alphabet, line breaks included. Bytes decoded up to then stay in the vector. Only
        // padding at the end is dropped, so an "=" in the middle fails.
        bool GltfDecodeBase64(const std::string& text, std::vector<uint8_t>& bytes)
        {
            auto value = [](char c) -> int {
                if (c >= 'A' && c <= 'Z')
                    return c - 'A';
                if (c >= 'a' && c <= 'z')
                    return c - 'a' + 26;
                if (c >= '0' && c <= '9')
                    return c - '0' + 52;
                if (c == '+')
                    return 62;
                if (c == '/')
                    return 63;
                return -1;
            };
            // Six bits come in per character and eight go out as soon as they are there. "TWFu"
            // has the digits 19, 22, 5, 46: after two digits 12 bits are held, the upper eight are
            // 77 ("M") and 4 stay; the next two give "a" and "n".
            uint32_t bits = 0;
            int32_t held = 0;
            size_t end = text.size();
            while (end > 0 && text[end - 1] == '=')
                --end;
            for (size_t i = 0; i < end; ++i)
            {
                const int digit = value(text[i]);
                if (digit < 0)
                    return false;
                bits = (bits << 6) | static_cast<uint32_t>(digit);
                held += 6;
                if (held >= 8)
                {
                    held -= 8;
                    // Older bits may still stand above the wanted eight; the cast to a byte cuts
                    // them off. Bits left at the end, such as the 4 of "TQ==", are dropped.
                    bytes.push_back(static_cast<uint8_t>(bits >> held));
                }
            }
            return true;
        }

        // Size of one component in bytes. The 0 for an unknown type is what Read tests to refuse
        // the accessor, so later code can divide by the size.
        uint32_t GltfComponentBytes(int32_t componentType)
        {
            switch (componentType)
            {
            case GltfFile::Byte:
            case GltfFile::UnsignedByte:
                return 1;
            case GltfFile::Short:
            case GltfFile::UnsignedShort:
                return 2;
            case GltfFile::UnsignedInt:
            case GltfFile::Float:
                return 4;
            default:
                return 0;
            }
        }

        // Components per element, 0 for a name that is not in the table. The match is exact, so
        // "vec3" in small letters is unknown.
        int32_t GltfComponentCount(const std::string& type)
        {
            static const std::pair<const char*, int32_t> types[] = {{"SCALAR", 1}, {"VEC2", 2}, {"VEC3", 3},
                                                                    {"VEC4", 4},   {"MAT2", 4}, {"MAT3", 9},
                                                                    {"MAT4", 16}};
            for (const auto& entry : types)
            {
                if (type == entry.first)
                    return entry.second;
            }
            return 0;
        }

        struct GltfView
        {
            int32_t buffer = 0;
            uint64_t offset = 0;
            uint64_t length = 0;
            // Bytes from one element to the next; 0 stands for tightly packed elements.
            uint32_t stride = 0;
        };

        // A buffer file's name: relative, inside the model's folder or below it, without a scheme.
        bool GltfIsPlainRelative(const std::string& uri)
        {
            // A colon anywhere is refused, which covers drive letters as well as schemes.
            if (uri.empty() || uri[0] == '/' || uri[0] == '\\' || uri.find(':') != std::string::npos)
                return false;
            size_t start = 0;
            // Checks each step between slashes of either kind. The loop also runs with start at
            // the very end, so the empty step after a trailing slash is seen: "mesh/" and "a//b"
            // both fail, as does "a/../b", while "parts/mesh.bin" passes.
            while (start <= uri.size())
            {
                size_t end = uri.find_first_of("/\\", start);
                if (end == std::string::npos)
                    end = uri.size();
                const std::string step = uri.substr(start, end - start);
                if (step.empty() || step == "." || step == "..")
                    return false;
                start = end + 1;
            }
            return true;
        }

        // "%20" and the other escapes of a URI.
        std::string GltfUnescape(const std::string& uri)
        {
            std::string plain;
            for (size_t i = 0; i < uri.size(); ++i)
            {
                auto hex = [](char c) -> int {
                    if (c >= '0' && c <= '9')
                        return c - '0';
                    if (c >= 'a' && c <= 'f')
                        return c - 'a' + 10;
                    if (c >= 'A' && c <= 'F')
                        return c - 'A' + 10;
                    return -1;
                };
                // A percent sign without two hex digits behind it is kept as it stands: "100%" is
                // unchanged, while "%41" becomes "A".
                if (uri[i] == '%' && i + 2 < uri.size() && hex(uri[i + 1]) >= 0 && hex(uri[i + 2]) >= 0)
                {
                    plain += static_cast<char>(hex(uri[i + 1]) * 16 + hex(uri[i + 2]));
                    i += 2;
                }
                else
                    plain += uri[i];
            }
            return plain;
        }
    }

    // Each list is emptied or replaced just before it is filled, so after a failure the object may
    // hold a mixture of new lists and older ones; use it only when true is returned. Names of
    // buffer files are appended to files as they are read, without clearing it. Exceptions other
    // than GltfFault, such as a failed allocation, pass through to the caller.
    bool GltfFile::Read(const std::wstring& path, std::vector<std::wstring>& files, GltfError& error)
    {
        try
        {
            std::vector<uint8_t> bytes;
            if (!ReadFileBytes(path, bytes, static_cast<uint32_t>(MaxFileBytes)))
                GltfFail(L"the file cannot be read or is larger than 64 MB", "");

            // A binary file: its header, the JSON chunk and an optional binary chunk.
            std::string text;
            std::vector<uint8_t> binaryChunk;
            bool binary = false;
            // The first four bytes decide the form, whatever the file is called. The size test
            // comes first because GltfRead32 does not check.
            if (bytes.size() >= 4 && GltfRead32(bytes, 0) == GlbMagic)
            {
                binary = true;
                // At least 20 bytes are needed, 12 for the header and 8 for the first chunk's. The
                // total length stands at byte 8 and must be exact, so a cut-off file or one with
                // extra bytes is refused.
                if (bytes.size() < GlbHeaderBytes + GlbChunkHeaderBytes || GltfRead32(bytes, 8) != bytes.size())
                    GltfFail(L"the binary file's length is not the length its header gives", "");
                size_t at = GlbHeaderBytes;
                bool first = true;
                while (at + GlbChunkHeaderBytes <= bytes.size())
                {
                    const uint64_t length = GltfRead32(bytes, at);
                    const uint32_t kind = GltfRead32(bytes, at + 4);
                    at += GlbChunkHeaderBytes;
                    // Compared with what is left rather than by adding to the position, which
                    // keeps a sum from overflowing. The position cannot be above the size here, as
                    // the loop condition left room for the chunk header.
                    if (length > bytes.size() - at)
                        GltfFail(L"a chunk of the binary file reaches past its end", "");
                    if (first && kind != GlbJsonChunk)
                        GltfFail(L"the binary file does not start with its JSON chunk", "");
                    // The JSON is the first chunk. After it the first binary chunk with content is
                    // kept; chunks of other kinds are stepped over.
                    if (first)
                        text.assign(reinterpret_cast<const char*>(bytes.data() + at), static_cast<size_t>(length));
                    else if (kind == GlbBinaryChunk && binaryChunk.empty())
                        binaryChunk.assign(bytes.begin() + static_cast<ptrdiff_t>(at),
                                           bytes.begin() + static_cast<ptrdiff_t>(at + length));
                    first = false;
                    at += static_cast<size_t>(length);
                }
                if (first)
                    GltfFail(L"the binary file has no JSON chunk", "");
            }
            else
                text.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());

            // With exceptions turned off a syntax error gives a discarded value, which the next
            // line catches.
            const Json document = Json::parse(text, nullptr, false);
            if (document.is_discarded() || !document.is_object())
                GltfFail(L"not a JSON object", "");
            const auto asset = document.find("asset");
            if (asset == document.end() || !asset->is_object())
                GltfFail(L"the member is missing", "/asset");
            const std::string version = GltfText(*asset, "version", "/asset");
            // Any minor version passes: "2.0" and "2.1" do, "2" and "20.0" do not.
            if (version.size() < 2 || version[0] != '2' || version[1] != '.')
                GltfFail(L"not a glTF 2 file (version \"" + GltfWiden(version) + L"\")", "/asset/version");

            // Buffers: files beside the model, data URIs or the binary chunk.
            const std::wstring folder = path.substr(0, path.find_last_of(L"\\/") + 1);
            const Json& buffers = GltfArray(document, "buffers", "");
            _buffers.clear();
            for (size_t i = 0; i < buffers.size(); ++i)
            {
                const std::string pointer = "/buffers/" + std::to_string(i);
                const Json& buffer = buffers[i];
                if (!buffer.is_object())
                    GltfFail(L"not an object", pointer);
                const int64_t length = GltfInteger(buffer, "byteLength", pointer, -1, 1, MaxFileBytes);
                if (length < 0)
                    GltfFail(L"the member is missing", pointer + "/byteLength");
                std::vector<uint8_t> data;
                const std::string uri = GltfText(buffer, "uri", pointer);
                if (uri.empty())
                {
                    // Only the first buffer of a binary file may leave out its uri; it stands for
                    // the binary chunk. Where the file has no such chunk the data stays empty and
                    // the length test below fails it.
                    if (!binary || i != 0)
                        GltfFail(L"a buffer without a file", pointer);
                    data = binaryChunk;
                }
                else if (uri.compare(0, std::strlen(GltfDataPrefix), GltfDataPrefix) == 0)
                {
                    const size_t marker = uri.find(GltfBase64Marker);
                    if (marker == std::string::npos ||
                        !GltfDecodeBase64(uri.substr(marker + std::strlen(GltfBase64Marker)), data))
                        GltfFail(L"a data URI that is not base64", pointer + "/uri");
                }
                else
                {
                    // Unescaping comes before the test of the name, so that "%2E%2E/mesh.bin" is
                    // judged as "../mesh.bin" and refused.
                    const std::string name = GltfUnescape(uri);
                    if (!GltfIsPlainRelative(name))
                        GltfFail(L"the buffer file \"" + GltfWiden(uri) + L"\" is not a file beside the model",
                                 pointer + "/uri");
                    std::wstring relative = GltfWiden(name);
                    for (wchar_t& unit : relative)
                    {
                        if (unit == L'/')
                            unit = L'\\';
                    }
                    // Asked for first so that a missing file gets its own message instead of the
                    // general one below. A model path without a slash gives an empty folder, so
                    // the name is then looked up in the current directory.
                    if (GetFileAttributesW((folder + relative).c_str()) == INVALID_FILE_ATTRIBUTES)
                        GltfFail(L"the buffer file \"" + relative + L"\" is missing", pointer + "/uri");
                    if (!ReadFileBytes(folder + relative, data, static_cast<uint32_t>(MaxFileBytes)))
                        GltfFail(L"the buffer file \"" + relative + L"\" cannot be read or is larger than 64 MB",
                                 pointer + "/uri");
                    // Recorded relative to the model's folder and with backslashes. Data URIs and
                    // the binary chunk add nothing here.
                    files.push_back(relative);
                }
                if (data.size() < static_cast<uint64_t>(length))
                    GltfFail(L"the buffer holds " + std::to_wstring(data.size()) + L" bytes, fewer than its " +
                                 std::to_wstring(length),
                             pointer + "/byteLength");
                // Cuts off surplus bytes, such as the padding that brings a binary chunk to a
                // multiple of 4. From here on the buffer's size is its declared length, and views
                // are measured against that.
                data.resize(static_cast<size_t>(length));
                _buffers.push_back(std::move(data));
            }

            const Json& viewList = GltfArray(document, "bufferViews", "");
            std::vector<GltfView> views;
            for (size_t i = 0; i < viewList.size(); ++i)
            {
                const std::string pointer = "/bufferViews/" + std::to_string(i);
                const Json& entry = viewList[i];
                if (!entry.is_object())
                    GltfFail(L"not an object", pointer);
                GltfView view;
                view.buffer = GltfIndex(entry, "buffer", pointer, _buffers.size(), true);
                view.offset = static_cast<uint64_t>(GltfInteger(entry, "byteOffset", pointer, 0, 0, MaxFileBytes));
                // An absent length turns into a huge unsigned number here, but the next check ends
                // the reading before it is used.
                view.length = static_cast<uint64_t>(GltfInteger(entry, "byteLength", pointer, -1, 1, MaxFileBytes));
                if (entry.find("byteLength") == entry.end())
                    GltfFail(L"the member is missing", pointer + "/byteLength");
                // An absent stride stays 0, outside the range of 4 to 252 that written ones must
                // keep.
                view.stride = static_cast<uint32_t>(GltfInteger(entry, "byteStride", pointer, 0, 4, 252));
                if (view.stride % 4 != 0)
                    GltfFail(L"a stride that is not a multiple of 4", pointer + "/byteStride");
                if (view.offset + view.length > _buffers[static_cast<size_t>(view.buffer)].size())
                    GltfFail(L"the view reaches past the end of its buffer", pointer);
                views.push_back(view);
            }
            _viewBuffers.clear();
            // The views themselves are local to Read; ReadFloats and ReadIntegers need only the
            // buffer index from them.
            for (const GltfView& view : views)
                _viewBuffers.push_back(view.buffer);

            const Json& accessorList = GltfArray(document, "accessors", "");
            accessors.clear();
            for (size_t i = 0; i < accessorList.size(); ++i)
            {
                const std::string pointer = AccessorPointer(static_cast<int32_t>(i));
                const Json& entry = accessorList[i];
                if (!entry.is_object())
                    GltfFail(L"not an object", pointer);
                // A sparse accessor would need its replacement values merged in; reading it as a
                // plain one would give wrong data without a sign, so it fails.
                if (entry.find("sparse") != entry.end())
                    GltfFail(L"sparse accessors are not read", pointer + "/sparse");
                Accessor accessor;
                accessor.view = GltfIndex(entry, "bufferView", pointer, views.size(), true);
                accessor.componentType = static_cast<int32_t>(GltfInteger(entry, "componentType", pointer, 0, 0, INT32_MAX));
                const uint32_t componentBytes = GltfComponentBytes(accessor.componentType);
                if (componentBytes == 0)
                    GltfFail(L"an unknown component type", pointer + "/componentType");
                accessor.components = GltfComponentCount(GltfText(entry, "type", pointer));
                if (accessor.components == 0)
                    GltfFail(L"an unknown element type", pointer + "/type");
                // At least one element, so that count - 1 in the bounds check below cannot wrap.
                accessor.count = static_cast<uint64_t>(GltfInteger(entry, "count", pointer, 0, 1, MaxFileBytes));
                accessor.normalized = GltfFlag(entry, "normalized", pointer, false);
                const GltfView& view = views[static_cast<size_t>(accessor.view)];
                const uint64_t inView = static_cast<uint64_t>(GltfInteger(entry, "byteOffset", pointer, 0, 0, MaxFileBytes));
                const uint64_t elementBytes = static_cast<uint64_t>(componentBytes) * accessor.components;
                // Elements of three floats in a view without a stride are 12 bytes apart; with a
                // view stride of 16 they are 16 apart.
                accessor.stride = view.stride != 0 ? view.stride : static_cast<uint32_t>(elementBytes);
                if (inView % componentBytes != 0)
                    GltfFail(L"an offset that is not a multiple of the component's size", pointer + "/byteOffset");
                if (accessor.stride < elementBytes)
                    GltfFail(L"the view's stride is shorter than an element", pointer + "/bufferView");
                // The last element needs only its own bytes, not a whole stride. Three VEC3
                // elements of floats at stride 16 take 2 * 16 + 12 = 44 bytes, so a view of 44 is
                // enough. ReadFloats and ReadIntegers check no bounds themselves and rely on this.
                if (inView + (accessor.count - 1) * accessor.stride + elementBytes > view.length)
                    GltfFail(L"the accessor reaches past the end of its buffer view", pointer);
                // From here on the offset counts from the start of the buffer, no longer from the
                // view.
                accessor.offset = view.offset + inView;
                accessors.push_back(accessor);
            }

            const Json& materialList = GltfArray(document, "materials", "");
            materials.clear();
            for (size_t i = 0; i < materialList.size(); ++i)
            {
                const std::string pointer = "/materials/" + std::to_string(i);
                if (!materialList[i].is_object())
                    GltfFail(L"not an object", pointer);
                const std::string name = GltfText(materialList[i], "name", pointer);
                if (name.empty())
                    GltfFail(L"a material needs a name: the model's source maps materials by name", pointer + "/name");
                materials.push_back(name);
            }

            const Json& meshList = GltfArray(document, "meshes", "");
            meshes.clear();
            for (size_t i = 0; i < meshList.size(); ++i)
            {
                const std::string pointer = "/meshes/" + std::to_string(i);
                const Json& entry = meshList[i];
                if (!entry.is_object())
                    GltfFail(L"not an object", pointer);
                Mesh mesh;
                mesh.name = GltfText(entry, "name", pointer);
                // A distance is optional; without one the mesh keeps the default of Mesh. The find
                // comes before the access because the const operator[] of the JSON library must
                // not be given a missing key.
                const auto extras = entry.find("extras");
                if (extras != entry.end() && extras->is_object() && extras->find("distance") != extras->end())
                {
                    mesh.distance = GltfNumber((*extras)["distance"], pointer + "/extras/distance");
                    if (!(mesh.distance > 0.0))
                        GltfFail(L"a distance that is not above 0", pointer + "/extras/distance");
                }
                const Json& primitives = GltfArray(entry, "primitives", pointer);
                if (primitives.empty())
                    GltfFail(L"a mesh without primitives", pointer + "/primitives");
                for (size_t p = 0; p < primitives.size(); ++p)
                {
                    Primitive primitive;
                    primitive.pointer = pointer + "/primitives/" + std::to_string(p);
                    const Json& source = primitives[p];
                    if (!source.is_object())
                        GltfFail(L"not an object", primitive.pointer);
                    if (GltfInteger(source, "mode", primitive.pointer, GltfTriangles, 0, 6) != GltfTriangles)
                        GltfFail(L"only triangle lists (mode 4) are read", primitive.pointer + "/mode");
                    // -1 for a primitive without indices or without a material. Materials and
                    // accessors were read earlier, so their counts are known here.
                    primitive.indices = GltfIndex(source, "indices", primitive.pointer, accessors.size(), false);
                    primitive.material = GltfIndex(source, "material", primitive.pointer, materials.size(), false);
                    const auto attributes = source.find("attributes");
                    if (attributes == source.end() || !attributes->is_object())
                        GltfFail(L"the member is missing", primitive.pointer + "/attributes");
                    const std::string at = primitive.pointer + "/attributes";
                    primitive.position = GltfIndex(*attributes, "POSITION", at, accessors.size(), true);
                    primitive.normal = GltfIndex(*attributes, "NORMAL", at, accessors.size(), false);
                    primitive.texture = GltfIndex(*attributes, "TEXCOORD_0", at, accessors.size(), false);
                    primitive.color = GltfIndex(*attributes, "COLOR_0", at, accessors.size(), false);
                    primitive.joints = GltfIndex(*attributes, "JOINTS_0", at, accessors.size(), false);
                    primitive.weights = GltfIndex(*attributes, "WEIGHTS_0", at, accessors.size(), false);
                    // Both present or both absent: a joint number without a weight, or the
                    // reverse, cannot be used for skinning.
                    if ((primitive.joints < 0) != (primitive.weights < 0))
                        GltfFail(L"joints without weights or weights without joints", at);
                    for (int32_t attribute : {primitive.normal, primitive.texture, primitive.color, primitive.joints,
                                              primitive.weights})
                    {
                        // The position is the one required attribute, so its count is the measure
                        // for the others; readers can then walk them all with one vertex index.
                        if (attribute >= 0 && accessors[static_cast<size_t>(attribute)].count !=
                                                  accessors[static_cast<size_t>(primitive.position)].count)
                            GltfFail(L"the attributes have different vertex counts", at);
                    }
                    mesh.primitives.push_back(primitive);
                }
                meshes.push_back(mesh);
            }

            const Json& nodeList = GltfArray(document, "nodes", "");
            nodes.assign(nodeList.size(), Node());
            // Taken before the skins are read, because nodes name skins and skins name nodes. The
            // nodes are checked against the number of entries; the skins themselves follow once
            // the nodes are done.
            const Json& skinList = GltfArray(document, "skins", "");
            for (size_t i = 0; i < nodeList.size(); ++i)
            {
                const std::string pointer = "/nodes/" + std::to_string(i);
                const Json& entry = nodeList[i];
                if (!entry.is_object())
                    GltfFail(L"not an object", pointer);
                Node& node = nodes[i];
                node.name = GltfText(entry, "name", pointer);
                node.mesh = GltfIndex(entry, "mesh", pointer, meshes.size(), false);
                node.skin = GltfIndex(entry, "skin", pointer, skinList.size(), false);
                if (entry.find("matrix") != entry.end())
                    GltfFail(L"node matrices are not read: give a rotation and a translation", pointer + "/matrix");
                GltfNumbers(entry, "rotation", pointer, node.rotation, 4);
                GltfNumbers(entry, "translation", pointer, node.translation, 3);
                double scale[3] = {1.0, 1.0, 1.0};
                GltfNumbers(entry, "scale", pointer, scale, 3);
                for (double s : scale)
                {
                    // The tolerance lets through rounding such as 1.00003, which is then treated
                    // as 1 and dropped.
                    if (std::fabs(s - 1.0) > 1.0e-4)
                        GltfFail(L"the game's nodes do not scale: apply the scale to the mesh", pointer + "/scale");
                }
                // A node without a rotation is tested too, with the value Node starts with. (0, 0,
                // 0.7071, 0.7071) has a length of 0.99999 and passes, then the division brings it
                // to 1; (0, 0, 0.7, 0.7) has 0.98995 and fails.
                const double length = std::sqrt(node.rotation[0] * node.rotation[0] + node.rotation[1] * node.rotation[1] +
                                                 node.rotation[2] * node.rotation[2] + node.rotation[3] * node.rotation[3]);
                if (std::fabs(length - 1.0) > 1.0e-3)
                    GltfFail(L"a rotation that is not a unit quaternion", pointer + "/rotation");
                for (double& component : node.rotation)
                    component /= length;
                const Json& children = GltfArray(entry, "children", pointer);
                for (size_t c = 0; c < children.size(); ++c)
                {
                    const std::string at = pointer + "/children/" + std::to_string(c);
                    // The type test comes first, since get would throw a library exception for a
                    // text, which Read does not catch. An unsigned number too large for int64_t
                    // turns negative and fails the second test.
                    if (!children[c].is_number_integer() || children[c].get<int64_t>() < 0 ||
                        children[c].get<int64_t>() >= static_cast<int64_t>(nodeList.size()))
                        GltfFail(L"not the index of a node", at);
                    node.children.push_back(static_cast<int32_t>(children[c].get<int64_t>()));
                }
            }
            // Parents, then cycles: from each node, parents lead to a root within the node count.
            for (size_t i = 0; i < nodes.size(); ++i)
            {
                // Parents are set in a pass of their own, with all child lists complete. The range
                // of each child index was checked above, so it can be used directly.
                for (size_t c = 0; c < nodes[i].children.size(); ++c)
                {
                    Node& child = nodes[static_cast<size_t>(nodes[i].children[c])];
                    const std::string at = "/nodes/" + std::to_string(i) + "/children/" + std::to_string(c);
                    // With one parent at most per node, only trees and rings are left. A node that
                    // lists itself is caught here; a longer ring is left to the walk below.
                    if (child.parent >= 0 || nodes[i].children[c] == static_cast<int32_t>(i))
                        GltfFail(child.parent >= 0 ? L"a node with two parents" : L"a cycle in the node tree", at);
                    child.parent = static_cast<int32_t>(i);
                }
            }
            for (size_t i = 0; i < nodes.size(); ++i)
            {
                int32_t at = static_cast<int32_t>(i);
                // A chain without a ring visits each node at most once, so more steps than nodes
                // prove a cycle. With two nodes that are each other's parent, the walk goes back
                // and forth until steps reaches 3 and then fails.
                for (size_t steps = 0; at >= 0; ++steps)
                {
                    if (steps > nodes.size())
                        GltfFail(L"a cycle in the node tree", "/nodes/" + std::to_string(i) + "/children");
                    at = nodes[static_cast<size_t>(at)].parent;
                }
            }

            skins.clear();
            for (size_t i = 0; i < skinList.size(); ++i)
            {
                const std::string pointer = "/skins/" + std::to_string(i);
                const Json& entry = skinList[i];
                if (!entry.is_object())
                    GltfFail(L"not an object", pointer);
                Skin skin;
                const Json& joints = GltfArray(entry, "joints", pointer);
                if (joints.empty())
                    GltfFail(L"a skin without joints", pointer + "/joints");
                for (size_t j = 0; j < joints.size(); ++j)
                {
                    if (!joints[j].is_number_integer() || joints[j].get<int64_t>() < 0 ||
                        joints[j].get<int64_t>() >= static_cast<int64_t>(nodes.size()))
                        GltfFail(L"not the index of a node", pointer + "/joints/" + std::to_string(j));
                    skin.joints.push_back(static_cast<int32_t>(joints[j].get<int64_t>()));
                }
                skin.inverseBindMatrices = GltfIndex(entry, "inverseBindMatrices", pointer, accessors.size(), false);
                if (skin.inverseBindMatrices >= 0 &&
                    accessors[static_cast<size_t>(skin.inverseBindMatrices)].count < skin.joints.size())
                    GltfFail(L"fewer inverse bind matrices than joints", pointer + "/inverseBindMatrices");
                skins.push_back(skin);
            }

            const Json& animationList = GltfArray(document, "animations", "");
            animations.clear();
            for (size_t i = 0; i < animationList.size(); ++i)
            {
                Animation animation;
                animation.pointer = "/animations/" + std::to_string(i);
                const Json& entry = animationList[i];
                if (!entry.is_object())
                    GltfFail(L"not an object", animation.pointer);
                animation.name = GltfText(entry, "name", animation.pointer);
                const Json& samplers = GltfArray(entry, "samplers", animation.pointer);
                for (size_t s = 0; s < samplers.size(); ++s)
                {
                    const std::string at = animation.pointer + "/samplers/" + std::to_string(s);
                    if (!samplers[s].is_object())
                        GltfFail(L"not an object", at);
                    Sampler sampler;
                    sampler.input = GltfIndex(samplers[s], "input", at, accessors.size(), true);
                    sampler.output = GltfIndex(samplers[s], "output", at, accessors.size(), true);
                    const std::string interpolation = GltfText(samplers[s], "interpolation", at);
                    // An absent interpolation counts as LINEAR, and Sampler keeps its default for
                    // step. Other names, such as CUBICSPLINE, fail, because their outputs are laid
                    // out differently and would be read wrongly.
                    if (interpolation == "STEP")
                        sampler.step = true;
                    else if (!interpolation.empty() && interpolation != "LINEAR")
                        GltfFail(L"the interpolation \"" + GltfWiden(interpolation) +
                                     L"\" is not read (LINEAR or STEP)",
                                 at + "/interpolation");
                    animation.samplers.push_back(sampler);
                }
                const Json& channels = GltfArray(entry, "channels", animation.pointer);
                for (size_t c = 0; c < channels.size(); ++c)
                {
                    const std::string at = animation.pointer + "/channels/" + std::to_string(c);
                    if (!channels[c].is_object())
                        GltfFail(L"not an object", at);
                    Channel channel;
                    channel.sampler = GltfIndex(channels[c], "sampler", at, animation.samplers.size(), true);
                    const auto target = channels[c].find("target");
                    if (target == channels[c].end() || !target->is_object())
                        GltfFail(L"the member is missing", at + "/target");
                    const std::string path = GltfText(*target, "path", at + "/target");
                    // Scale and morph weights do not move the game's nodes.
                    if (path == "scale" || path == "weights")
                        continue;
                    // A missing path arrives as an empty text and fails here as well. Skipped
                    // channels never reach the node check, so they may lack a node.
                    if (path != "rotation" && path != "translation")
                        GltfFail(L"an unknown target path", at + "/target/path");
                    channel.node = GltfIndex(*target, "node", at + "/target", nodes.size(), true);
                    channel.rotation = path == "rotation";
                    animation.channels.push_back(channel);
                }
                // The extras carry what glTF has no place for; each member is optional. Numbers
                // such as loopPoint that are left out keep the defaults of Animation.
                const auto extras = entry.find("extras");
                if (extras != entry.end() && extras->is_object())
                {
                    const std::string at = animation.pointer + "/extras";
                    animation.looping = GltfFlag(*extras, "looping", at, false);
                    if (extras->find("loopPoint") != extras->end())
                        animation.loopPoint = GltfNumber((*extras)["loopPoint"], at + "/loopPoint");
                    if (extras->find("rootSpeed") != extras->end())
                        animation.rootSpeed = GltfNumber((*extras)["rootSpeed"], at + "/rootSpeed");
                    animation.instanced = GltfFlag(*extras, "instanced", at, false);
                    animation.instanceCount =
                        static_cast<int32_t>(GltfInteger(*extras, "instanceCount", at, 1, 1, 64));
                    const Json& events = GltfArray(*extras, "events", at);
                    for (size_t e = 0; e < events.size(); ++e)
                    {
                        const std::string eventAt = at + "/events/" + std::to_string(e);
                        if (!events[e].is_object() || events[e].find("time") == events[e].end())
                            GltfFail(L"an event is an object with a time and a name", eventAt);
                        Event event;
                        event.time = GltfNumber(events[e]["time"], eventAt + "/time");
                        event.name = GltfText(events[e], "name", eventAt);
                        animation.events.push_back(event);
                    }
                }
                animations.push_back(animation);
            }

            const Json& sceneList = GltfArray(document, "scenes", "");
            scenes.clear();
            for (size_t i = 0; i < sceneList.size(); ++i)
            {
                const std::string pointer = "/scenes/" + std::to_string(i);
                if (!sceneList[i].is_object())
                    GltfFail(L"not an object", pointer);
                Scene scene;
                scene.name = GltfText(sceneList[i], "name", pointer);
                const Json& roots = GltfArray(sceneList[i], "nodes", pointer);
                for (size_t r = 0; r < roots.size(); ++r)
                {
                    const std::string at = pointer + "/nodes/" + std::to_string(r);
                    if (!roots[r].is_number_integer() || roots[r].get<int64_t>() < 0 ||
                        roots[r].get<int64_t>() >= static_cast<int64_t>(nodes.size()))
                        GltfFail(L"not the index of a node", at);
                    const int32_t root = static_cast<int32_t>(roots[r].get<int64_t>());
                    // Scene nodes have to be roots of the node tree, which needs the parents set
                    // by the pass over the nodes.
                    if (nodes[static_cast<size_t>(root)].parent >= 0)
                        GltfFail(L"a scene's node that has a parent", at);
                    scene.nodes.push_back(root);
                }
                scenes.push_back(scene);
            }
            if (scenes.empty())
                GltfFail(L"the file has no scene", "/scenes");
            // A file that names no default scene uses the first. The test for an empty list has to
            // come before this, or the highest allowed index would be -1 and the fallback 0 would
            // still be returned.
            scene = static_cast<int32_t>(GltfInteger(document, "scene", "", 0, 0, static_cast<int64_t>(scenes.size()) - 1));
            return true;
        }
        catch (const GltfFault& fault)
        {
            error.what = fault.what;
            error.pointer = fault.pointer;
            return false;
        }
    }

    // Decodes an accessor into doubles, element after element without gaps: component c of element
    // e lands at e * components + c. The index must come from a successful Read and not be -1, as
    // it is used without a check. When false is returned because of a bad number, values is
    // already resized and partly filled.
    bool GltfFile::ReadFloats(int32_t index, int32_t components, std::vector<double>& values, GltfError& error) const
    {
        const Accessor& accessor = accessors[static_cast<size_t>(index)];
        if (accessor.components != components)
        {
            error = GltfError{L"an accessor of " + std::to_wstring(accessor.components) + L" components where " +
                                  std::to_wstring(components) + L" are read",
                              AccessorPointer(index) + "/type"};
            return false;
        }
        values.resize(static_cast<size_t>(accessor.count) * components);
        // The view's buffer: accessors keep their offset into it.
        const int32_t bufferIndex = _viewBuffers[static_cast<size_t>(accessor.view)];
        const uint8_t* data = _buffers[static_cast<size_t>(bufferIndex)].data();
        for (uint64_t e = 0; e < accessor.count; ++e)
        {
            const uint8_t* element = data + accessor.offset + e * accessor.stride;
            for (int32_t c = 0; c < components; ++c)
            {
                double value = 0.0;
                switch (accessor.componentType)
                {
                case Float: {
                    float f;
                    // Copied with memcpy because a view may start at any byte of its buffer, so
                    // the float need not be aligned.
                    std::memcpy(&f, element + 4 * c, 4);
                    value = f;
                    break;
                }
                case UnsignedByte:
                    value = element[c];
                    if (accessor.normalized)
                        value /= 255.0;
                    break;
                case Byte:
                    value = static_cast<int8_t>(element[c]);
                    // Signed bytes reach from -128 to 127, so -128 / 127 would be about -1.008;
                    // the lower limit brings it back to -1. The same holds for signed shorts with
                    // 32767.
                    if (accessor.normalized)
                        value = std::max(value / 127.0, -1.0);
                    break;
                case UnsignedShort: {
                    uint16_t u;
                    std::memcpy(&u, element + 2 * c, 2);
                    value = accessor.normalized ? u / 65535.0 : u;
                    break;
                }
                case Short: {
                    int16_t s;
                    std::memcpy(&s, element + 2 * c, 2);
                    value = accessor.normalized ? std::max(s / 32767.0, -1.0) : s;
                    break;
                }
                // Read lets only known component types through, so what is left here is
                // UnsignedInt.
                default: {
                    uint32_t u;
                    std::memcpy(&u, element + 4 * c, 4);
                    value = u;
                    break;
                }
                }
                // Only a float can fail this, as the integer types give finite numbers whatever
                // their bits.
                if (!std::isfinite(value))
                {
                    error = GltfError{L"a value that is not a finite number", AccessorPointer(index)};
                    return false;
                }
                values[static_cast<size_t>(e * components + c)] = value;
            }
        }
        return true;
    }

    // Gives the stored integers as they are, for data such as indices and joint numbers; the
    // normalized flag is not applied. Signed and float accessors are refused rather than
    // converted. As in ReadFloats, the index must name an accessor of a successful Read.
    bool GltfFile::ReadIntegers(int32_t index, int32_t components, std::vector<uint32_t>& values,
                                GltfError& error) const
    {
        const Accessor& accessor = accessors[static_cast<size_t>(index)];
        if (accessor.components != components)
        {
            error = GltfError{L"an accessor of " + std::to_wstring(accessor.components) + L" components where " +
                                  std::to_wstring(components) + L" are read",
                              AccessorPointer(index) + "/type"};
            return false;
        }
        if (accessor.componentType != UnsignedByte && accessor.componentType != UnsignedShort &&
            accessor.componentType != UnsignedInt)
        {
            error = GltfError{L"not an accessor of unsigned whole numbers", AccessorPointer(index) + "/componentType"};
            return false;
        }
        const int32_t bufferIndex = _viewBuffers[static_cast<size_t>(accessor.view)];
        const uint8_t* data = _buffers[static_cast<size_t>(bufferIndex)].data();
        const uint32_t bytes = GltfComponentBytes(accessor.componentType);
        values.resize(static_cast<size_t>(accessor.count) * components);
        for (uint64_t e = 0; e < accessor.count; ++e)
        {
            const uint8_t* element = data + accessor.offset + e * accessor.stride;
            for (int32_t c = 0; c < components; ++c)
            {
                uint32_t value = 0;
                // One, two or four bytes are copied into the low end of a zeroed 32-bit value,
                // which widens it correctly on a little-endian machine, as Windows runs on. The
                // bytes 34 12 of an UnsignedShort give 0x1234.
                std::memcpy(&value, element + bytes * c, bytes);
                values[static_cast<size_t>(e * components + c)] = value;
            }
        }
        return true;
    }
}
