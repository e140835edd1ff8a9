#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace DataBuilder
{
    // The failures of one run, each as "<source folder>/<file>(<line>): <message>", in the order they were found.
    class Report
    {
    public:
        // prefix: the source folder as the user named it; "\" in it is shown as "/".
        explicit Report(const std::wstring& prefix);

        // file: relative to the source folder, with either separator; empty for the folders themselves (the message
        // then has no line).
        void Fail(const std::wstring& file, int32_t line, const std::wstring& message);
        // A failure in a file that has no lines to point at (a model's binary or JSON input): "<file>: <message>".
        void FailFile(const std::wstring& file, const std::wstring& message);

        bool HasFailed() const { return !_messages.empty(); }
        const std::vector<std::wstring>& GetMessages() const { return _messages; }

        // The file as messages show it: the prefix, "/", the relative path with "/" separators.
        std::wstring Show(const std::wstring& file) const;

    private:
        std::wstring _prefix;
        std::vector<std::wstring> _messages;
    };
}
