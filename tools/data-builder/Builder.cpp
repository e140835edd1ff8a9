/*
 * Turns a folder of XML sources into compiled resource files and one package, making again only
 * what is out of date. Read must come first: it parses the sources, asks each element's family for
 * a recipe, sorts the resources by compiled name and links their pointers. Build then makes each
 * stale resource through a temporary file, removes compiled files no source accounts for and
 * writes the package. A manifest in the output folder carries the converter versions and a stale
 * mark from run to run. Faults are gathered in a shared report, and a later stage starts only when
 * the earlier ones left it empty.
 */
#include "data-builder/Builder.h"

#include "data-builder/Maker.h"
#include "data-builder/SourceElement.h"
#include "data-builder/SourcePaths.h"
#include "data-builder/SourceText.h"
#include "io/FileSystem.h"
#include "object/Factory.h"
#include "resource-writer/PackageWriter.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <windows.h>

namespace DataBuilder
{
    namespace
    {
        // The element that holds several resources of one source; otherwise the document's root is the resource.
        constexpr const wchar_t* ResourcesElement = L"Resources";
        // Added to the full name of the target, so the temporary lies in the same folder and
        // putting it in place is a rename within one volume.
        constexpr const wchar_t* TemporarySuffix = L".tmp";
        constexpr const wchar_t* CompiledExtension = L".crs";
        // ReadManifest compares the whole line. Changing the text discards every existing manifest
        // and so makes all resources again.
        constexpr const wchar_t* ManifestHeading = L"DataBuilder manifest 1";
        constexpr const wchar_t* StaleLine = L"stale";

        // Files in the source folder that are not sources: raw inputs and notes.
        const wchar_t* const NonSourceExtensions[] = {L".vsh", L".psh", L".png", L".bmp", L".wav",
                                                      L".gltf", L".glb", L".bin", L".md"};

        // Compares without regard to case, so "A.PNG" ends with ".png". The length is tested
        // first, since the subtraction would wrap around for a text shorter than the ending.
        bool EndsWith(const std::wstring& text, const std::wstring& ending)
        {
            return text.size() >= ending.size() &&
                   FoldCase(text.substr(text.size() - ending.size())) == FoldCase(ending);
        }

        // Gives the folder in full, with backslashes and one at the end, so that callers can
        // append a relative path directly. With the current folder C:\work, "data/out" becomes
        // "C:\work\data\out\".
        std::wstring AbsoluteFolder(const std::wstring& folder)
        {
            wchar_t buffer[MAX_PATH * 4];
            DWORD length = GetFullPathNameW(folder.c_str(), MAX_PATH * 4, buffer, nullptr);
            // When the buffer is too small the call returns the size it needs, which is not below
            // the buffer's, and the buffer holds no usable path. In that case, and on failure, the
            // folder is used as given.
            std::wstring absolute = length > 0 && length < MAX_PATH * 4 ? std::wstring(buffer, length) : folder;
            for (wchar_t& unit : absolute)
            {
                if (unit == L'/')
                    unit = L'\\';
            }
            if (absolute.empty() || absolute.back() != L'\\')
                absolute += L'\\';
            return absolute;
        }

        // Every file under the folder, relative to it, hidden names (".x") passed over.
        void ListFiles(const std::wstring& folder, const std::wstring& relative, std::vector<std::wstring>& files)
        {
            WIN32_FIND_DATAW found;
            // A folder that does not exist yields no files and no error. Read tests for a missing
            // source folder itself, and a missing output folder just has nothing to remove.
            HANDLE search = FindFirstFileW((folder + relative + L"*").c_str(), &found);
            if (search == INVALID_HANDLE_VALUE)
                return;
            do
            {
                std::wstring name = found.cFileName;
                // This also skips "." and "..", without which the recursion would never end. The
                // continue jumps to the loop's condition, so the next entry is still fetched.
                if (name.empty() || name[0] == L'.')
                    continue;
                if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
                    ListFiles(folder, relative + name + L"\\", files);
                else
                    files.push_back(relative + name);
            } while (FindNextFileW(search, &found));
            FindClose(search);
        }

        bool IsSource(const std::wstring& file)
        {
            // Works by exclusion: a file with any other extension is read as a source and has to
            // parse. A new kind of raw input must be added to the list above.
            for (const wchar_t* extension : NonSourceExtensions)
            {
                if (EndsWith(file, extension))
                    return false;
            }
            return true;
        }

        bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

        // Creates the folders along a file's path.
        void CreateFolders(const std::wstring& file)
        {
            // Starts at index 3 to pass over the drive, as in "C:\". For "C:\out\Game\a.crs" it
            // creates C:\out and then C:\out\Game, and leaves the file name alone. The call fails
            // for folders that exist already, so its result is ignored.
            for (size_t at = file.find(L'\\', 3); at != std::wstring::npos; at = file.find(L'\\', at + 1))
                CreateDirectoryW(file.substr(0, at).c_str(), nullptr);
        }

        bool Replace(const std::wstring& temporary, const std::wstring& file)
        {
            // Renames over an existing file and returns only when the move has reached the disk.
            // On failure the temporary is left behind.
            return MoveFileExW(temporary.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        }

        // Restores the file system's source folder when the run ends.
        class SourceFolderScope
        {
        public:
            explicit SourceFolderScope(const std::wstring& folder)
                : _fileSystem(IO::FileSystem::Get()),
                  _previous(_fileSystem != nullptr ? _fileSystem->GetSourceDirectory() : System::Filename())
            {
                if (_fileSystem != nullptr)
                    _fileSystem->SetSourceDirectory(System::Filename(folder.c_str()));
            }
            ~SourceFolderScope()
            {
                if (_fileSystem != nullptr)
                    _fileSystem->SetSourceDirectory(_previous);
            }
            SourceFolderScope(const SourceFolderScope&) = delete;
            SourceFolderScope& operator=(const SourceFolderScope&) = delete;

        private:
            // Must stay declared before _previous, whose initializer reads it: members are
            // initialized in the order of declaration. When it is null the scope does nothing.
            IO::FileSystem* _fileSystem;
            System::Filename _previous;
        };
    }

    // The report is given the folder as the caller wrote it, not in its absolute form, so messages
    // can show paths in the caller's own terms.
    Builder::Builder(const std::wstring& sourceFolder, const std::wstring& outputFolder)
        : _sourceFolder(AbsoluteFolder(sourceFolder)), _outputFolder(AbsoluteFolder(outputFolder)), _report(sourceFolder)
    {
    }

    Builder::~Builder()
    {
        for (auto& standIn : _standIns)
            delete standIn.second;
    }

    // -----------------------------------------------------------------------------------------------------------------
    // Reading

    bool Builder::Read()
    {
        std::vector<std::wstring> files;
        ListFiles(_sourceFolder, L"", files);
        // Gives a fixed order whatever order the file system lists in, so the messages of two runs
        // over the same sources come in the same order.
        std::sort(files.begin(), files.end(),
                  [](const std::wstring& a, const std::wstring& b) { return FoldCase(a) < FoldCase(b); });
        if (GetFileAttributesW(_sourceFolder.c_str()) == INVALID_FILE_ATTRIBUTES)
            _report.Fail(L"", 0, L"the source folder does not exist");

        for (const std::wstring& file : files)
        {
            if (IsSource(file))
                ReadSource(file);
        }

        // Two resources may not make one compiled file: the name leaves out the source's extension.
        std::stable_sort(_resources.begin(), _resources.end(), [](const SourceResource& a, const SourceResource& b) {
            return FoldCase(a.compiled) < FoldCase(b.compiled);
        });
        // After the sort, equal names stand side by side, so comparing neighbours finds them all.
        // The sort is stable, so the resource read first counts as the first. Of three resources
        // with one name, the second is reported against the first and the third against the
        // second.
        for (size_t i = 1; i < _resources.size(); ++i)
        {
            const SourceResource& first = _resources[i - 1];
            const SourceResource& second = _resources[i];
            if (FoldCase(first.compiled) == FoldCase(second.compiled))
            {
                _report.Fail(second.source, second.line,
                             L"makes the compiled file \"" + second.compiled + L"\", as " + _report.Show(first.source) +
                                 L"(" + std::to_wstring(first.line) + L") does");
            }
        }
        // Maps paths to positions in _resources, so it has to be built after the sort, and the
        // vector must not be reordered or added to afterwards.
        _byPath.clear();
        for (size_t i = 0; i < _resources.size(); ++i)
            _byPath.emplace(FoldCase(_resources[i].path), i);
        // Linking waits until all sources were read without fault. Otherwise each pointer into a
        // source that failed would add a misleading message that no source makes it.
        if (!_report.HasFailed())
            ResolvePointers();
        if (!_report.HasFailed())
        {
            for (const SourceResource& resource : _resources)
            {
                // A companion shares the recipe of its main resource, so checking it as well would
                // report the same fault twice.
                if (resource.companion < 0)
                    resource.recipe->CheckLinked(_report, resource.source);
            }
        }
        return !_report.HasFailed();
    }

    void Builder::ReadSource(const std::wstring& source)
    {
        std::vector<uint8_t> bytes;
        // Each step below turns the source into the next form: bytes, text, document, elements. A
        // failure reports and gives up this source only, so the others are still read.
        if (!ReadFileBytes(_sourceFolder + source, bytes, MaxSourceBytes))
        {
            _report.Fail(source, 1, L"the source cannot be read");
            return;
        }
        std::wstring text;
        TextError error;
        if (!DecodeSourceText(bytes, text, error))
        {
            _report.Fail(source, error.line, error.message);
            return;
        }
        IO::Xml document;
        if (!document.LoadText(text.c_str(), static_cast<int32_t>(text.size())))
        {
            _report.Fail(source, document.GetErrorLine(), L"not a well-formed document");
            return;
        }
        IO::Xml::Iterator root = document.Root();
        // The comparison is exact, so a root spelled "resources" is taken for a resource and
        // looked up as a family.
        if (std::wstring(root.GetName()) != ResourcesElement)
        {
            AddResource(root, source);
            return;
        }
        SourceFile file{source, _sourceFolder, &_report};
        SourceElement holder(root, file);
        // Its children are the resources, each read by its family below.
        holder.Children();
        holder.Finish();
        if (!root.GetFirstChild().IsValid())
            _report.Fail(source, root.GetLine(), L"<Resources> holds no resource");
        for (IO::Xml::Iterator child = root.GetFirstChild(); child.IsValid(); child = child.GetNext())
            AddResource(child, source);
    }

    void Builder::AddResource(const IO::Xml::Iterator& element, const std::wstring& source)
    {
        SourceFile file{source, _sourceFolder, &_report};
        const Family* family = FindFamily(element.GetName());
        if (family == nullptr)
        {
            _report.Fail(source, element.GetLine(), L"unknown element <" + std::wstring(element.GetName()) + L">");
            return;
        }
        SourceElement reader(element, file);
        // Two elements without an id in one source both get this identifier and so the same path,
        // which Read reports as a clash of compiled files.
        std::wstring identifier = DefaultIdentifier;
        if (reader.Has(L"id"))
        {
            identifier = reader.Text(L"id");
            if (!IsIdentifier(identifier))
            {
                reader.FailAttribute(L"id", L"\"" + identifier + L"\" is not an identifier (letters, digits, \"_\")");
                // The resource is left out altogether, as no path can be formed for it. Its other
                // attributes are not checked in this run.
                return;
            }
        }
        SourceResource resource;
        // The leading colon makes the path relative to the source: ":forge" in Game/Workshop.rsc
        // leads to the resource Game/Workshop.rsc:forge.
        resource.path = ResourcePathOf(L":" + identifier, source);
        if (resource.path.empty())
        {
            _report.Fail(source, element.GetLine(), L"the source's name makes no resource path (it needs an extension)");
            return;
        }
        resource.compiled = CompiledPathOf(resource.path);
        resource.source = source;
        resource.line = element.GetLine();
        resource.family = family;
        resource.converterVersion = family->GetConverterVersion();
        // The recipe comes back even when values were refused. The faults are in the report, which
        // keeps Read from succeeding.
        resource.recipe = family->Describe(reader);
        resource.recipe->path = resource.path;
        resource.recipe->line = resource.line;
        // Takes its own share of the recipe before the resource is moved into the list, since the
        // moved-from resource no longer holds it and the loop below still needs it.
        const std::shared_ptr<Recipe> recipe = resource.recipe;
        _resources.push_back(std::move(resource));
        for (size_t i = 0; i < recipe->companions.size(); ++i)
        {
            SourceResource companion;
            companion.path = ResourcePathOf(L":" + identifier + recipe->companions[i].suffix, source);
            companion.compiled = CompiledPathOf(companion.path);
            companion.source = source;
            companion.line = element.GetLine();
            companion.family = recipe->companions[i].family;
            // The version is that of the main family, not of the companion's, because the main
            // recipe writes the companion file. A higher version of the main family then makes
            // both again.
            companion.converterVersion = family->GetConverterVersion();
            companion.recipe = recipe;
            // Position in the recipe's companions, which Build hands to MakeCompanion. A main
            // resource has a negative value here, and this is how the two are told apart.
            companion.companion = static_cast<int32_t>(i);
            _resources.push_back(std::move(companion));
        }
        AddNested(*recipe, source);
    }

    void Builder::AddNested(const Recipe& recipe, const std::wstring& source)
    {
        for (const NestedResource& nested : recipe.nested)
        {
            SourceResource resource;
            resource.path = ResourcePathOf(L":" + nested.identifier, source);
            // Compares with everything added so far, ignoring case, so an inline resource named
            // "Menu_Item0" clashes with an explicit id "menu_item0". The path includes the source,
            // so the same identifier in another source does not matter.
            bool named = false;
            for (const SourceResource& earlier : _resources)
                named = named || FoldCase(earlier.path) == FoldCase(resource.path);
            if (named)
            {
                _report.Fail(source, nested.line, L"the identifier \"" + nested.identifier + L"\" is used twice in the source");
                // What is nested inside the refused resource is skipped with it.
                continue;
            }
            resource.compiled = CompiledPathOf(resource.path);
            resource.source = source;
            resource.line = nested.line;
            resource.family = nested.family;
            resource.converterVersion = nested.family->GetConverterVersion();
            resource.recipe = nested.recipe;
            nested.recipe->path = resource.path;
            nested.recipe->line = nested.line;
            _resources.push_back(std::move(resource));
            // Recursion follows descriptions written inside other descriptions to any depth, each
            // becoming a resource of the same source.
            AddNested(*nested.recipe, source);
        }
    }

    // Gives an object of the resource's class that carries the path and nothing of the source's
    // values, so that a recipe can hold a real pointer to a resource before it is made. One is
    // kept for each path, so pointers to the same resource share one object.
    Object::External* Builder::GetStandIn(SourceResource& resource)
    {
        std::wstring key = FoldCase(resource.path);
        auto found = _standIns.find(key);
        if (found != _standIns.end())
            return found->second;
        Object::Factory* factory = Object::Factory::Get();
        Object::Base* object = factory != nullptr ? factory->CreateObject(resource.family->GetType()) : nullptr;
        Object::External* standIn = object != nullptr && object->IsDerivedFrom(Object::External::TypeId())
                                        ? static_cast<Object::External*>(object)
                                        : nullptr;
        if (standIn == nullptr)
            delete object;
        else
            standIn->SetPath(System::Filename(resource.path.c_str()));
        // A null result is stored too, so a class that cannot be created is tried only once, while
        // each pointer to it is still reported.
        _standIns.emplace(key, standIn);
        return standIn;
    }

    void Builder::ResolvePointers()
    {
        Object::Factory* factory = Object::Factory::Get();
        for (SourceResource& resource : _resources)
        {
            // Taken by reference, because the loop fills in the pointer's target, recipe and
            // source for the later checks and for writing.
            for (PointerField& pointer : resource.recipe->pointers)
            {
                auto found = _byPath.find(FoldCase(pointer.path));
                if (found == _byPath.end())
                {
                    _report.Fail(resource.source, pointer.line,
                                 L"no source makes the resource \"" + pointer.written + L"\"");
                    continue;
                }
                SourceResource& target = _resources[found->second];
                Object::External* standIn = GetStandIn(target);
                if (standIn == nullptr || !standIn->IsDerivedFrom(pointer.type))
                {
                    const wchar_t* wanted = factory != nullptr ? factory->GetTypeName(pointer.type) : nullptr;
                    const wchar_t* made = factory != nullptr ? factory->GetTypeName(target.family->GetType()) : nullptr;
                    _report.Fail(resource.source, pointer.line,
                                 L"the resource \"" + pointer.written + L"\" is a " +
                                     (made != nullptr ? made : target.family->GetTypeName()) +
                                     L", not a " + (wanted != nullptr ? wanted : L"resource of the field's class"));
                    continue;
                }
                pointer.target = standIn;
                pointer.recipe = target.recipe.get();
                pointer.source = target.source;
            }
        }
    }

    // -----------------------------------------------------------------------------------------------------------------
    // Making

    bool Builder::Build()
    {
        // Holds the file system's source folder at this builder's for the whole run, and puts the
        // old one back on every return path.
        SourceFolderScope scope(_sourceFolder);
        Maker maker(_sourceFolder, _report);
        Manifest manifest = ReadManifest();
        bool marked = false;
        bool changed = false;
        for (SourceResource& resource : _resources)
        {
            const std::wstring file = _outputFolder + resource.compiled;
            const std::wstring key = FoldCase(resource.compiled);
            auto made = manifest.made.find(key);
            // A resource is skipped only if the manifest knows it, with the family's present
            // version, and the file itself is current. If the manifest says 1 and the family now
            // says 2, the file is made again though its source did not change.
            if (made != manifest.made.end() && made->second == resource.converterVersion &&
                Object::External::IsCurrent(System::Filename(file.c_str())))
                continue;

            // From the first change on, the package is stale until the run writes it.
            if (!marked)
            {
                manifest.stale = true;
                // The mark reaches the disk before the first compiled file is replaced. If the run
                // breaks off, the next one finds it and writes the package even if every file is
                // current by then.
                WriteManifest(manifest);
                marked = true;
            }
            const std::wstring temporary = file + TemporarySuffix;
            CreateFolders(file);
            maker.Begin(resource.source, *resource.recipe);
            // Remembers how many messages there were, so that the failure below can tell whether
            // making this resource has already explained itself.
            const size_t reported = _report.GetMessages().size();
            const bool written =
                resource.companion < 0
                    ? resource.recipe->Make(maker, temporary)
                    : resource.recipe->MakeCompanion(maker, static_cast<size_t>(resource.companion), temporary);
            if (written && Replace(temporary, file))
            {
                // Recorded only once the new file is in place, so the manifest does not claim a
                // version that was not written.
                manifest.made[key] = resource.converterVersion;
                changed = true;
                ++_written;
                continue;
            }
            // The former compiled file stays as it was, and the loop goes on so that one run
            // reports the faults of all resources.
            DeleteFileW(temporary.c_str());
            // With 3 messages before and 3 after, nothing was said about this failure, so a
            // general one is added. With 4 the maker gave its own reason.
            if (_report.GetMessages().size() == reported)
                _report.Fail(resource.source, resource.line, L"the compiled file could not be put in place");
        }
        if (_report.HasFailed())
        {
            // Keeps the entries of the files that were made, so the next run need not make them
            // again. The stale mark stays set, and neither orphans nor the package are touched.
            if (marked)
                WriteManifest(manifest);
            return false;
        }

        // The counter is a member and may hold removals from before, so only the difference shows
        // whether this call removed something.
        const int32_t removedBefore = _removed;
        RemoveOrphans(manifest);
        changed = changed || _removed != removedBefore;
        // The package is also written when no resource changed, if an earlier run left the stale
        // mark or the package file is gone.
        if (changed || manifest.stale || !Exists(_outputFolder + PackageName))
        {
            if (!WritePackage())
            {
                _report.Fail(L"", 0, L"the package \"" + _outputFolder + PackageName + L"\" could not be written");
                if (marked)
                    WriteManifest(manifest);
                return false;
            }
            // Cleared only after the package is in place, and then saved by the write below.
            manifest.stale = false;
            _packageWritten = true;
        }
        if (changed || _packageWritten)
            WriteManifest(manifest);
        return true;
    }

    void Builder::RemoveOrphans(Manifest& manifest)
    {
        std::set<std::wstring> expected;
        for (const SourceResource& resource : _resources)
            expected.insert(FoldCase(resource.compiled));
        std::vector<std::wstring> files;
        ListFiles(_outputFolder, L"", files);
        for (const std::wstring& file : files)
        {
            // Only these two endings are candidates, so the manifest and other files in the output
            // folder are left alone. Temporaries are included to clear up after a run that broke
            // off.
            bool compiled = EndsWith(file, CompiledExtension) || EndsWith(file, TemporarySuffix);
            if (!compiled || expected.count(FoldCase(file)) != 0)
                continue;
            // A leftover temporary is deleted but not counted, because it was never part of the
            // package and its removal is no reason to write the package again.
            if (EndsWith(file, CompiledExtension))
                ++_removed;
            DeleteFileW((_outputFolder + file).c_str());
            manifest.made.erase(FoldCase(file));
        }
        // Drops entries whose file had already vanished and so was not listed above. The iterator
        // continues from what erase returns, as the erased one is no longer valid.
        for (auto it = manifest.made.begin(); it != manifest.made.end();)
            it = expected.count(it->first) != 0 ? std::next(it) : manifest.made.erase(it);
    }

    bool Builder::WritePackage()
    {
        Collection::Array<ResourceWriter::PackageFile> files;
        // Takes in all resources, including those this run skipped, in the order of their compiled
        // names that Read set up. The first name is the one inside the package, the second is
        // where the data is read.
        for (const SourceResource& resource : _resources)
        {
            files.Add(ResourceWriter::PackageFile{System::Filename(resource.compiled.c_str()),
                                                  System::Filename((_outputFolder + resource.compiled).c_str())});
        }
        const std::wstring package = _outputFolder + PackageName;
        const std::wstring temporary = package + TemporarySuffix;
        CreateFolders(package);
        if (ResourceWriter::WritePackage(System::Filename(temporary.c_str()), files) && Replace(temporary, package))
            return true;
        DeleteFileW(temporary.c_str());
        return false;
    }

    // -----------------------------------------------------------------------------------------------------------------
    // The manifest: a text file of lines, the heading, "stale" when the package may be behind, then per compiled
    // file "<converter version> <compiled path>".

    Builder::Manifest Builder::ReadManifest() const
    {
        // Each way to fail below returns a manifest without entries. Since Build then finds no
        // resource in it, a lost or damaged manifest costs a full build but does not leave old
        // files in use.
        Manifest manifest;
        std::vector<uint8_t> bytes;
        if (!ReadFileBytes(_outputFolder + ManifestName, bytes, MaxSourceBytes))
            return manifest;
        std::wstring text;
        TextError error;
        if (!DecodeSourceText(bytes, text, error))
            return manifest;
        size_t start = 0;
        bool headed = false;
        while (start < text.size())
        {
            size_t end = text.find(L'\n', start);
            // The last line may lack its line break. It then runs to the end of the text, and the
            // next start equals the size, which ends the loop.
            std::wstring line = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
            start = end == std::wstring::npos ? text.size() : end + 1;
            if (!headed)
            {
                if (line != ManifestHeading)
                    return Manifest();
                headed = true;
            }
            else if (line == StaleLine)
                manifest.stale = true;
            else
            {
                // Splits at the first space only, so paths may contain spaces: "3 game\my
                // forge.crs" gives version 3 for "game\my forge.crs". A line without a space, or
                // starting with one, is ignored.
                size_t space = line.find(L' ');
                if (space != std::wstring::npos && space > 0)
                    manifest.made[line.substr(space + 1)] = _wtoi(line.substr(0, space).c_str());
            }
        }
        return manifest;
    }

    bool Builder::WriteManifest(const Manifest& manifest) const
    {
        // Writes what ReadManifest expects: heading first, then the mark if set, then the entries.
        // The keys are already case-folded and go out as they are, so they match again when read
        // back.
        std::wstring text = std::wstring(ManifestHeading) + L"\n";
        if (manifest.stale)
            text += std::wstring(StaleLine) + L"\n";
        for (const auto& made : manifest.made)
            text += std::to_wstring(made.second) + L" " + made.first + L"\n";
        // The first call only measures the UTF-8 length and the second fills the buffer. The
        // text's length is passed explicitly, so no terminating zero is counted or written. The
        // heading keeps the text from being empty.
        std::string bytes(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                                                  nullptr, 0, nullptr, nullptr)),
                          '\0');
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(),
                            static_cast<int>(bytes.size()), nullptr, nullptr);
        const std::wstring file = _outputFolder + ManifestName;
        const std::wstring temporary = file + TemporarySuffix;
        CreateFolders(file);
        HANDLE handle = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                    nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            return false;
        DWORD written = 0;
        // A short write counts as failure as well, so a truncated manifest is not put over the
        // good one.
        bool whole = WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                     written == bytes.size();
        // The file was opened without sharing, so it must be closed before Replace can rename it.
        CloseHandle(handle);
        return whole && Replace(temporary, file);
    }
}
