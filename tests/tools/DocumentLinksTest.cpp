// The project's documents (README.md, data/README.md and every file of docs/) link only to what exists: each link's
// target, taken relative to the document that holds it, is a file or folder of the tree; and the README reaches every
// file of docs/.

#include "io/FileSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace
{
    std::filesystem::path DocumentRoot()
    {
        return std::filesystem::path(std::wstring(IO::FileSystem::GetRootDirectory().Get()) + L"..\\..\\..\\");
    }

    std::vector<std::filesystem::path> ProjectDocuments()
    {
        const std::filesystem::path root = DocumentRoot();
        std::vector<std::filesystem::path> documents = {root / "README.md", root / "data" / "README.md"};
        for (const auto& entry : std::filesystem::directory_iterator(root / "docs"))
        {
            if (entry.is_regular_file() && entry.path().extension() == ".md")
                documents.push_back(entry.path());
        }
        return documents;
    }

    // The targets of the document's links "[text](target)" that lead into the tree: web addresses and links within
    // the page are left out, and a target's "#section" is dropped.
    std::vector<std::string> LinkTargets(const std::filesystem::path& document)
    {
        std::ifstream file(document, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::vector<std::string> targets;
        for (size_t at = text.find("]("); at != std::string::npos; at = text.find("](", at + 2))
        {
            const size_t end = text.find(')', at + 2);
            if (end == std::string::npos)
                break;
            std::string target = text.substr(at + 2, end - at - 2);
            target = target.substr(0, target.find('#'));
            if (target.empty() || target.find("://") != std::string::npos || target.rfind("mailto:", 0) == 0)
                continue;
            targets.push_back(target);
        }
        return targets;
    }
}

TEST(ProjectDocuments, EveryLinkLeadsToAFileOfTheTree)
{
    const std::filesystem::path root = DocumentRoot();
    ASSERT_TRUE(std::filesystem::is_directory(root / "docs")) << "no docs folder at " << root.string();
    int32_t links = 0;
    for (const std::filesystem::path& document : ProjectDocuments())
    {
        ASSERT_TRUE(std::filesystem::is_regular_file(document)) << document.string();
        for (const std::string& target : LinkTargets(document))
        {
            ++links;
            EXPECT_TRUE(std::filesystem::exists(document.parent_path() / std::filesystem::path(target)))
                << document.lexically_relative(root).string() << " links to " << target << ", which is not there";
        }
    }
    EXPECT_GT(links, 0);
}

TEST(ProjectDocuments, TheReadmeReachesEveryDocument)
{
    const std::filesystem::path root = DocumentRoot();
    std::set<std::filesystem::path> reached;
    for (const std::string& target : LinkTargets(root / "README.md"))
        reached.insert(std::filesystem::weakly_canonical(root / std::filesystem::path(target)));
    for (const std::filesystem::path& document : ProjectDocuments())
    {
        if (document.parent_path().filename() != "docs")
            continue;
        EXPECT_EQ(1u, reached.count(std::filesystem::weakly_canonical(document)))
            << "README.md has no link to docs/" << document.filename().string();
    }
}
