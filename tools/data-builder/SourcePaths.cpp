/*
 * Turns the paths written in sources into normalized names with "\" separators, working on the
 * text alone and not touching the disk. Pointers and raw inputs are split into steps and checked
 * step by step; a refusal is an empty string, so callers must test for it. A resource path that
 * passes has the shape from which the compiled file name is cut.
 */
#include "data-builder/SourcePaths.h"

#include <vector>

namespace DataBuilder
{
    namespace
    {
        std::wstring WithBackslashes(std::wstring path)
        {
            for (wchar_t& unit : path)
            {
                if (unit == L'/')
                    unit = L'\\';
            }
            return path;
        }

        // An empty path gives one empty step, and "a\" gives "a" and "". The result therefore
        // holds at least one step, which back() and pop_back() in the callers rely on.
        std::vector<std::wstring> Steps(const std::wstring& path)
        {
            std::vector<std::wstring> steps;
            size_t start = 0;
            while (true)
            {
                size_t end = path.find(L'\\', start);
                steps.push_back(path.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
                if (end == std::wstring::npos)
                    return steps;
                start = end + 1;
            }
        }

        // A step of a relative path that names a file or folder: not empty, not "." or "..", nothing a Windows
        // name may not hold.
        bool IsPlainStep(const std::wstring& step)
        {
            if (step.empty() || step == L"." || step == L"..")
                return false;
            for (wchar_t unit : step)
            {
                // Refusing ":" keeps out drive letters and leaves the colon before the identifier
                // as the only one in a resource path.
                if (unit < 0x20 || std::wstring(L"<>:\"|?*").find(unit) != std::wstring::npos)
                    return false;
            }
            return true;
        }

        std::wstring Join(const std::vector<std::wstring>& steps)
        {
            std::wstring path;
            for (size_t i = 0; i < steps.size(); ++i)
                path += (i == 0 ? L"" : L"\\") + steps[i];
            return path;
        }
    }

    bool IsIdentifier(const std::wstring& text)
    {
        if (text.empty())
            return false;
        for (wchar_t unit : text)
        {
            bool letter = (unit >= L'a' && unit <= L'z') || (unit >= L'A' && unit <= L'Z');
            if (!letter && !(unit >= L'0' && unit <= L'9') && unit != L'_')
                return false;
        }
        return true;
    }

    std::wstring ResourcePathOf(const std::wstring& text, const std::wstring& sourcePath)
    {
        // The last colon splits the text: "Dir/Name.ext:id" gives the path "Dir\Name.ext" and the
        // identifier "id". "C:/a.x" fails because "/a.x" is no identifier.
        size_t colon = text.rfind(L':');
        std::wstring path = WithBackslashes(colon == std::wstring::npos ? text : text.substr(0, colon));
        std::wstring identifier = colon == std::wstring::npos ? std::wstring(DefaultIdentifier) : text.substr(colon + 1);
        if (!IsIdentifier(identifier))
            return std::wstring();
        if (path.empty())
            path = sourcePath;
        std::vector<std::wstring> steps = Steps(path);
        for (const std::wstring& step : steps)
        {
            if (!IsPlainStep(step))
                return std::wstring();
        }
        const std::wstring& name = steps.back();
        size_t dot = name.rfind(L'.');
        // Both sides of the last dot must hold something, so "Name", ".ext" and "Name." are
        // refused. CompiledPathOf needs this dot to cut at.
        if (dot == std::wstring::npos || dot == 0 || dot + 1 == name.size())
            return std::wstring();
        return path + L":" + identifier;
    }

    std::wstring InputPathOf(const std::wstring& text, const std::wstring& sourcePath)
    {
        std::wstring relative = WithBackslashes(text);
        if (relative.empty() || relative[0] == L'\\')
            return std::wstring();
        std::vector<std::wstring> steps = Steps(sourcePath);
        // Drops the file name, leaving the folder to start from. From "Fx\Fire.xml",
        // "../Tex/a.dds" starts at "Fx", steps up to nothing, then gives "Tex\a.dds".
        steps.pop_back();
        for (const std::wstring& step : Steps(relative))
        {
            if (step == L"..")
            {
                // Checked at each step, so a path that leaves the source folder and comes back in
                // is refused too.
                if (steps.empty())
                    return std::wstring();
                steps.pop_back();
            }
            else if (step != L".")
            {
                if (!IsPlainStep(step))
                    return std::wstring();
                steps.push_back(step);
            }
        }
        // Nothing is left when, for example, a source directly in the source folder names ".".
        if (steps.empty())
            return std::wstring();
        return Join(steps);
    }

    // Expects the form ResourcePathOf returns; colon and dot are not checked here. Only the last
    // extension goes: "Dir\A.b.ext:id" gives "Dir\A.b_id.crs".
    std::wstring CompiledPathOf(const std::wstring& resourcePath)
    {
        size_t colon = resourcePath.rfind(L':');
        std::wstring path = resourcePath.substr(0, colon);
        size_t dot = path.rfind(L'.');
        return path.substr(0, dot) + L"_" + resourcePath.substr(colon + 1) + L".crs";
    }

    std::wstring FoldCase(std::wstring text)
    {
        for (wchar_t& unit : text)
        {
            // Other letters stay as they are, so the key does not depend on the locale.
            if (unit >= L'A' && unit <= L'Z')
                unit = static_cast<wchar_t>(unit - L'A' + L'a');
        }
        return text;
    }
}
