#include "data-builder/Report.h"

namespace DataBuilder
{
    namespace
    {
        std::wstring WithSlashes(std::wstring path)
        {
            for (wchar_t& unit : path)
            {
                if (unit == L'\\')
                    unit = L'/';
            }
            return path;
        }
    }

    Report::Report(const std::wstring& prefix) : _prefix(WithSlashes(prefix))
    {
        // Trailing separators are dropped because Show adds its own "/" between prefix and file.
        while (!_prefix.empty() && _prefix.back() == L'/')
            _prefix.pop_back();
    }

    std::wstring Report::Show(const std::wstring& file) const
    {
        if (file.empty() || _prefix.empty())
            return file.empty() ? _prefix : WithSlashes(file);
        return _prefix + L"/" + WithSlashes(file);
    }

    void Report::Fail(const std::wstring& file, int32_t line, const std::wstring& message)
    {
        if (file.empty())
        {
            _messages.push_back(Show(file) + L": " + message);
            return;
        }
        _messages.push_back(Show(file) + L"(" + std::to_wstring(line) + L"): " + message);
    }

    void Report::FailFile(const std::wstring& file, const std::wstring& message)
    {
        _messages.push_back(Show(file) + L": " + message);
    }
}
