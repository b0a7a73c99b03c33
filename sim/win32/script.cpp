// The queue of scripted answers and the records of what the modal calls
// showed.

#include "script.h"

#include <deque>

namespace sombril::win32script {

namespace {

struct Script {
    std::deque<Answer> answers;
    std::vector<std::string> failures;
    std::vector<MenuShown> menus;
    std::vector<FileDialogShown> fileDialogs;
    std::vector<MessageBoxShown> messageBoxes;
};

Script& TheScript()
{
    static Script script;
    return script;
}

} // namespace

const char* KindName(Kind kind)
{
    switch (kind) {
    case Kind::Menu:
        return "popup menu";
    case Kind::File:
        return "file dialog";
    case Kind::MessageBox:
        return "message box";
    case Kind::Colours:
        return "colour dialog";
    }
    return "";
}

Answer Answer::Choose(UINT command)
{
    Answer a;
    a.kind = Kind::Menu;
    a.command = command;
    return a;
}

Answer Answer::NoChoice()
{
    Answer a;
    a.kind = Kind::Menu;
    a.dismiss = true;
    return a;
}

Answer Answer::FileName(std::string path)
{
    Answer a;
    a.kind = Kind::File;
    a.path = std::move(path);
    return a;
}

Answer Answer::Cancel()
{
    Answer a;
    a.kind = Kind::File;
    a.dismiss = true;
    return a;
}

Answer Answer::Button(int id)
{
    Answer a;
    a.kind = Kind::MessageBox;
    a.button = id;
    return a;
}

Answer Answer::ColourChanges(std::vector<DWORD> words)
{
    Answer a;
    a.kind = Kind::Colours;
    a.colours = std::move(words);
    return a;
}

void Give(const Answer& answer)
{
    TheScript().answers.push_back(answer);
}

std::size_t Unused()
{
    return TheScript().answers.size();
}

std::optional<Answer> Ask(Kind kind, const std::string& shown)
{
    Script& s = TheScript();
    if (s.answers.empty()) {
        Fail(shown + " was shown but no answer was given for it");
        return std::nullopt;
    }
    if (s.answers.front().kind != kind) {
        Fail(shown + " was shown but the next answer is for a " + KindName(s.answers.front().kind));
        return std::nullopt;
    }
    Answer a = s.answers.front();
    s.answers.pop_front();
    return a;
}

void Fail(const std::string& message)
{
    TheScript().failures.push_back(message);
}

const std::vector<std::string>& Failures()
{
    return TheScript().failures;
}

const std::vector<MenuShown>& Menus()
{
    return TheScript().menus;
}

const std::vector<FileDialogShown>& FileDialogs()
{
    return TheScript().fileDialogs;
}

const std::vector<MessageBoxShown>& MessageBoxes()
{
    return TheScript().messageBoxes;
}

void Record(const MenuShown& shown)
{
    TheScript().menus.push_back(shown);
}

void Record(const FileDialogShown& shown)
{
    TheScript().fileDialogs.push_back(shown);
}

void Record(const MessageBoxShown& shown)
{
    TheScript().messageBoxes.push_back(shown);
}

void Reset()
{
    TheScript() = Script();
}

} // namespace sombril::win32script
