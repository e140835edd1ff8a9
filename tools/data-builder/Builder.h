#pragma once

// The data builder: reads every source under a source folder, checks it whole, and makes the compiled file of each
// resource that is not current in an output folder, with the data package "data0.pkg" of them all beside them.
//
// A resource is current when its compiled file exists, the engine's IsCurrent passes it (the class's file version,
// and the recorded last-write times of its source and raw inputs) and the output's manifest records it as made by
// the family's present converter version. Compiled files are written under a temporary name and renamed into place,
// so a run that fails leaves every earlier file whole; the package and the manifest change only after a run that
// changed something, and a run that finds everything current writes nothing.

#include "data-builder/Families.h"
#include "data-builder/Recipe.h"
#include "data-builder/Report.h"
#include "io/Xml.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace DataBuilder
{
    // One resource a source makes.
    struct SourceResource
    {
        std::wstring path;      // the resource path: "Dir\Name.ext:id"
        std::wstring compiled;  // its compiled file relative to the output folder: "Dir\Name_id.crs"
        std::wstring source;    // relative to the source folder
        int32_t line = 0;
        const Family* family = nullptr;  // of the resource's class
        // The converter that makes the file: its element's family's version, also for a companion.
        int32_t converterVersion = 0;
        // A companion shares the recipe of its element's resource: its index in the recipe's companions; -1 for
        // the element's own resource.
        std::shared_ptr<Recipe> recipe;
        int32_t companion = -1;
    };

    class Builder
    {
    public:
        // The package the run writes into the output folder, and the builder's own record beside it.
        static constexpr const wchar_t* PackageName = L"data0.pkg";
        static constexpr const wchar_t* ManifestName = L"DataBuilder.manifest";
        // Source files larger than this are refused.
        static constexpr uint32_t MaxSourceBytes = 0x1000000;

        // The folders as the user names them (relative to the working folder, or absolute); messages show sources
        // under the source folder's name as given.
        Builder(const std::wstring& sourceFolder, const std::wstring& outputFolder);
        ~Builder();
        Builder(const Builder&) = delete;
        Builder& operator=(const Builder&) = delete;

        // Reads and checks every source: the documents, every field, the raw inputs' presence, the pointers (each
        // must name a resource some source makes, of the class the field takes) and the compiled names (no two
        // resources may make one file). False when anything fails; the report says what.
        bool Read();
        // After a successful Read: makes what is not current, removes the compiled files no source makes any more
        // and writes the package and the manifest when anything changed. False when a resource could not be made
        // (its earlier file stays) or the package could not be written.
        bool Build();

        const std::vector<SourceResource>& GetResources() const { return _resources; }
        const Report& GetReport() const { return _report; }
        int32_t GetWrittenCount() const { return _written; }
        int32_t GetRemovedCount() const { return _removed; }
        bool WasPackageWritten() const { return _packageWritten; }

        // The absolute folders, ending with "\".
        const std::wstring& GetSourceFolder() const { return _sourceFolder; }
        const std::wstring& GetOutputFolder() const { return _outputFolder; }

    private:
        struct Manifest
        {
            bool stale = false;                   // the package may not hold what the compiled files hold
            std::map<std::wstring, int32_t> made;  // compiled path, case folded -> converter version
        };

        void ReadSource(const std::wstring& source);
        void AddResource(const IO::Xml::Iterator& element, const std::wstring& source);
        // The resources a recipe describes inline, and theirs; an identifier the source already gave fails.
        void AddNested(const Recipe& recipe, const std::wstring& source);
        void ResolvePointers();
        Object::External* GetStandIn(SourceResource& resource);

        Manifest ReadManifest() const;
        bool WriteManifest(const Manifest& manifest) const;
        // Removes the compiled and temporary files no resource makes.
        void RemoveOrphans(Manifest& manifest);
        bool WritePackage();

        std::wstring _sourceFolder;
        std::wstring _outputFolder;
        Report _report;
        std::vector<SourceResource> _resources;                // in compiled-path order after Read
        std::map<std::wstring, size_t> _byPath;                // resource path, case folded -> index
        std::map<std::wstring, Object::External*> _standIns;  // resource path, case folded -> stand-in
        int32_t _written = 0;
        int32_t _removed = 0;
        bool _packageWritten = false;
    };
}
