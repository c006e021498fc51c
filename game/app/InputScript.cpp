/*
 * Plays a text script of input against the running game and can save pictures of what it shows.
 * Update advances it a step at a time: the first call reads and parses the whole file, and each
 * call passes the current command to Run until Run reports it done. Run turns a command into
 * synthetic mouse, key and text events, with m_Stage counting its steps and m_StartSeconds
 * starting its deadline. Controls are found by caption in the shown panel tree, so scripts hold no
 * coordinates. A failure sets exit code 1 and asks the application to quit, while reaching the end
 * of the script leaves the game running.
 */
#include "game/app/InputScript.h"

#include "engine/core/Log.h"
#include "engine/core/StringTable.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/Button.h"
#include "engine/ui/Control.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ImageCheckbox.h"
#include "engine/ui/LabeledCheckbox.h"
#include "engine/ui/Panel.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/StaticControl.h"
#include "engine/ui/TextBox.h"
#include "game/app/Application.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/ui/panels/SavedGameList.h"
#include "game/ui/screens/StarMapScreen.h"
#include "game/ui/starmap/StarMapView.h"
#include "platform/SyntheticInput.h"
#include "platform/Window.h"

#include <cxxabi.h>
#include <strings.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <typeinfo>

namespace {

// The steady clock does not jump when the system time is changed, so deadlines keep their length.
// Only differences between two readings mean anything.
double NowSeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string Trimmed(const std::string& text)
{
    // The carriage return is in the set so that scripts with Windows line ends parse the same way.
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// A number of seconds within the longest wait; false for anything else.
bool ParseSeconds(const std::string& word, double& out)
{
    char* end = nullptr;
    const double value = strtod(word.c_str(), &end);
    // Comparing as !(value > 0.0) also turns away NaN, which strtod accepts, and the upper limit
    // turns away infinity. The end check refuses a number with something after it, such as "5s".
    if (word.empty() || *end != '\0' || !(value > 0.0) || value > InputScript::kLongestWaitSeconds)
        return false;
    out = value;
    return true;
}

// "Ctrl+Shift+F6": the keys, modifiers first; false for an unknown name.
bool ParseChord(const std::string& chord, std::vector<int32_t>& out)
{
    out.clear();
    size_t start = 0;
    while (start <= chord.size()) {
        // In "Ctrl++" the '+' at index 4 separates the keys. The next search starts at 5 and finds
        // the last '+' there, so that one is taken as a key name.
        size_t plus = chord.find('+', start);
        // A trailing '+' is the plus key itself.
        if (plus == start && plus + 1 == chord.size())
            plus = std::string::npos;
        const std::string name =
            chord.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        const int32_t key = platform::SyntheticKeyFromName(name);
        if (key == 0)
            return false;
        out.push_back(key);
        if (plus == std::string::npos)
            break;
        start = plus + 1;
    }
    return !out.empty();
}

// A screenshot name is a plain file name: letters, digits, '-' and '_'.
bool IsPlainName(const std::string& name)
{
    // The name is put straight into a path below the Screenshots folder, so separators and dots
    // have to be refused here.
    if (name.empty() || name.size() > 64)
        return false;
    // The cast matters: isalnum is undefined for a negative char, which a byte outside ASCII can
    // be.
    for (char c : name)
        if (!isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_')
            return false;
    return true;
}

// Looks at the panel's own flag and size only. A hidden parent is dealt with by VisitShown, which
// does not go below it.
bool IsShown(const Panel& panel)
{
    const Rect& rect = panel.GetRect();
    return !panel.IsHidden() && rect.width > 0 && rect.height > 0;
}

// Depth first over the shown display tree, front-most first; the visitor
// returns true to stop.
bool VisitShown(Panel* panel, int32_t depth, const std::function<bool(Panel&, int32_t)>& visit)
{
    // A hidden panel cuts off its whole subtree, even where the children are not marked hidden
    // themselves.
    if (!panel || panel->IsHidden())
        return false;
    if (visit(*panel, depth))
        return true;
    for (Panel* child : panel->GetDisplayChildren())
        if (VisitShown(child, depth + 1, visit))
            return true;
    return false;
}

// A panel counts as within itself, and a null panel, as when the mouse hits nothing, is within
// nothing.
bool IsWithin(const Panel* panel, const Panel* ancestor)
{
    for (; panel; panel = panel->GetDisplayParent())
        if (panel == ancestor)
            return true;
    return false;
}

} // namespace

// Only keeps the path; the file is opened by the first Update.
InputScript::InputScript(Application& application, std::string path)
    : m_Application(application), m_Path(std::move(path))
{
}

// Checks the whole script before any input is sent, so a mistake in the last line stops the run
// before the first click. After a failure out may still hold the commands before the bad line, and
// the caller must not run them.
bool InputScript::Parse(const std::string& text, std::vector<Command>& out)
{
    out.clear();
    std::istringstream lines(text);
    int32_t number = 0;
    for (std::string raw; std::getline(lines, raw);) {
        // Blank and comment lines are counted too, so the number in a message matches the line in
        // a text editor.
        ++number;
        const std::string line = Trimmed(raw);
        if (line.empty() || line[0] == '#')
            continue;
        // "maybe" before a wait or click lets it run out without failing.
        const bool optional = line.rfind("maybe ", 0) == 0;
        // "maybe click @UICSTR_OPTIONS 5" becomes the verb "click" and the rest "@UICSTR_OPTIONS
        // 5", with the optional flag set.
        const std::string body = optional ? Trimmed(line.substr(6)) : line;
        const size_t space = body.find_first_of(" \t");
        const std::string verb = body.substr(0, space);
        const std::string rest = space == std::string::npos ? std::string() : Trimmed(body.substr(space));
        std::vector<std::string> words = Words(rest);
        Command command;
        command.m_Line = number;
        command.m_bOptional = optional;
        // The other verbs have no deadline that could run out, so "maybe" would have no meaning
        // for them.
        if (optional && verb != "wait" && verb != "click" && verb != "rightclick" && verb != "edit" &&
            verb != "clicktext" && verb != "waittext") {
            LogWarning("InputScript: line %d \"%s\": only a wait or a click may be a maybe\n", number,
                       line.c_str());
            return false;
        }
        auto bad = [&](const char* why) {
            LogWarning("InputScript: line %d \"%s\": %s\n", number, line.c_str(), why);
            return false;
        };
        // The optional last word of a wait or click is its deadline.
        auto takeSeconds = [&](size_t least) {
            // Exactly least words have to remain. For "wait screen StarMapScreen 10" least is 2:
            // the third word is taken as ten seconds and two are left. Without a number the
            // command keeps its default deadline.
            if (words.size() > least) {
                if (!ParseSeconds(words.back(), command.m_Seconds))
                    return false;
                words.pop_back();
            }
            return words.size() == least;
        };
        if (verb == "clicktext" || verb == "waittext") {
            // A name the player gave (a saved game's, a player's): the rest
            // of the line.
            command.m_Kind = verb == "clicktext" ? Command::CLICK : Command::WAIT;
            command.m_bLiteral = true;
            command.m_Argument = rest;
            // A last word that is a number is the deadline.
            double seconds = 0.0;
            // A single word stays text even if it is a number. A name that ends in a number needs
            // a deadline after it: "clicktext Save 3 10" looks for "Save 3" for ten seconds.
            if (words.size() > 1 && ParseSeconds(words.back(), seconds)) {
                command.m_Seconds = seconds;
                // Cut from the line itself and not joined from the words, so the blanks inside a
                // name stay as they were written.
                command.m_Argument = Trimmed(rest.substr(0, rest.find_last_of(" \t")));
            }
            if (command.m_Argument.empty())
                return bad("no text");
        } else if (verb == "edit") {
            if (!takeSeconds(1))
                return bad("expected a label, then at most a number of seconds");
            command.m_Kind = Command::EDIT;
            command.m_Argument = words.back();
        } else if (verb == "wait" || verb == "click" || verb == "rightclick") {
            const bool screen =
                verb == "wait" && !words.empty() && (words[0] == "screen" || words[0] == "turn");
            const bool system = verb != "wait" && !words.empty() && words[0] == "system";
            if (!takeSeconds(screen || system ? 2 : 1))
                return bad("expected a label or a class or system name, then at most a number of seconds");
            // The deadline is gone from the list by now, so the last word is the label or name.
            command.m_Argument = words.back();
            command.m_Button =
                verb == "rightclick" ? platform::SYNTHETIC_BUTTON_RIGHT : platform::SYNTHETIC_BUTTON_LEFT;
            if (screen && words[0] == "turn") {
                char* end = nullptr;
                const long turn = strtol(command.m_Argument.c_str(), &end, 10);
                if (*end != '\0' || turn < 0 || turn > 1000000)
                    return bad("expected a turn number");
                // m_Frames is shared between kinds: a turn number here, a repeat count for a key,
                // and a number of frames for "frames".
                command.m_Frames = int32_t(turn);
                command.m_Kind = Command::WAIT_TURN;
                out.push_back(command);
                continue;
            }
            command.m_Kind = screen           ? Command::WAIT_SCREEN
                             : system         ? Command::CLICK_SYSTEM
                             : verb == "wait" ? Command::WAIT
                                              : Command::CLICK;
        } else if (verb == "key") {
            command.m_Kind = Command::KEY;
            command.m_Argument = rest;
            command.m_Frames = 1;
            // "key Backspace 4" presses it four times.
            const size_t last = rest.find_last_of(" \t");
            // The last word is a count only when something stands before it, so "key 4" presses
            // the 4 key once.
            if (last != std::string::npos && words.size() > 1) {
                char* end = nullptr;
                const long times = strtol(words.back().c_str(), &end, 10);
                if (*end == '\0') {
                    if (times < 1 || times > 1000)
                        return bad("a key is pressed from 1 to 1000 times");
                    command.m_Frames = int32_t(times);
                    command.m_Argument = Trimmed(rest.substr(0, last));
                }
            }
            // Key names are resolved now, so an unknown one is reported before the script starts.
            if (command.m_Argument.empty() || !ParseChord(command.m_Argument, command.m_Keys))
                return bad("unknown key");
        } else if (verb == "type") {
            command.m_Kind = Command::TYPE;
            // The rest is already trimmed: blanks inside the text are typed, those at its ends are
            // not.
            command.m_Argument = rest;
            if (rest.empty())
                return bad("nothing to type");
        } else if (verb == "screenshot") {
            command.m_Kind = Command::SCREENSHOT;
            command.m_Argument = rest;
            if (!IsPlainName(rest))
                return bad("a screenshot name is letters, digits, '-' and '_' only");
        } else if (verb == "frames") {
            command.m_Kind = Command::FRAMES;
            char* end = nullptr;
            const long count = strtol(rest.c_str(), &end, 10);
            if (rest.empty() || *end != '\0' || count < 1 || count > 100000)
                return bad("expected a number of frames from 1 to 100000");
            command.m_Frames = int32_t(count);
        } else if (verb == "quit") {
            command.m_Kind = Command::QUIT;
            if (!rest.empty())
                return bad("quit takes nothing after it");
        } else {
            return bad("unknown command");
        }
        out.push_back(command);
    }
    return true;
}

// A panel of any other type gives an empty string. FindControl refuses an empty search text, so
// such panels cannot match by accident.
std::string InputScript::GetCaption(const Panel& panel)
{
    if (auto* button = dynamic_cast<const Button*>(&panel))
        return button->GetCaption();
    if (auto* box = dynamic_cast<const LabeledCheckbox*>(&panel))
        return box->GetCaption();
    if (auto* box = dynamic_cast<const ImageCheckbox*>(&panel))
        return box->GetCaption();
    // A saved game's row goes by the text of its first column.
    if (auto* summary = dynamic_cast<const SavedGameSummaryPanel*>(&panel))
        return summary->GetColumnText(0);
    if (auto* label = dynamic_cast<const Label*>(&panel))
        return label->GetText();
    if (auto* text = dynamic_cast<const TextBox*>(&panel))
        return text->GetText();
    return std::string();
}

std::string InputScript::GetClassName(const Panel& panel)
{
    // typeid gives the type of the object itself, not of the Panel reference, so a derived screen
    // is reported under its own name.
    const char* mangled = typeid(panel).name();
    int status = 0;
    // The demangler returns memory from malloc, hence free as the deleter. If it fails, the
    // mangled name is used.
    std::unique_ptr<char, decltype(&free)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     &free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Drops the namespaces, so a script names the bare class: "a::b::Screen" becomes "Screen".
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

// The result is what Run returns. True moves an optional command on to the next one; for any other
// command Fail has already ended the script.
bool InputScript::RunOut(const Command& command, const char* why)
{
    if (!command.m_bOptional) {
        Fail(command, why);
        return false;
    }
    LogPrint(1, "InputScript: line %d: skipped, %s\n", command.m_Line, why);
    return true;
}

void InputScript::Fail(const Command& command, const char* why)
{
    LogWarning("InputScript: line %d: %s\n", command.m_Line, why);
    m_bFailed = true;
    m_bFinished = true;
    // A chord may have been cut off halfway, which would leave a key such as Ctrl held down.
    platform::ReleaseSyntheticKeys();
    m_Application.SetExitCode(1);
    m_Application.RequestQuit();
}

void InputScript::Update()
{
    if (m_bFinished)
        return;
    if (!m_bLoaded) {
        // Set before reading, so a file that cannot be loaded is tried only once.
        m_bLoaded = true;
        std::ifstream file(m_Path, std::ios::binary);
        std::stringstream text;
        if (file)
            text << file.rdbuf();
        if (!file || !Parse(text.str(), m_Commands)) {
            if (!file)
                LogWarning("InputScript: cannot read \"%s\"\n", m_Path.c_str());
            m_bFailed = true;
            m_bFinished = true;
            m_Application.SetExitCode(1);
            m_Application.RequestQuit();
            return;
        }
        LogPrint(1, "InputScript: running \"%s\" (%d commands)\n", m_Path.c_str(), int(m_Commands.size()));
    }
    // An empty script arrives here on its first call and finishes at once.
    if (m_Next >= m_Commands.size()) {
        LogPrint(1, "InputScript: finished\n");
        m_bFinished = true;
        platform::ReleaseSyntheticKeys();
        return;
    }
    Command& command = m_Commands[m_Next];
    // A negative start marks a command that has not begun. Its clock starts on its first step, so
    // time spent on earlier commands does not count against its deadline.
    if (m_StartSeconds < 0.0) {
        m_StartSeconds = NowSeconds();
        m_Stage = 0;
    }
    // Run also returns true after a failure or a quit, and the finished flag then keeps the script
    // from moving on.
    if (Run(command) && !m_bFinished) {
        ++m_Next;
        m_StartSeconds = -1.0;
    }
}

// Returns true when the command is done and false to be called again on the next Update. What a
// command needs to remember between calls is in the members.
bool InputScript::Run(Command& command)
{
    platform::Window* window = m_Application.GetWindow();
    if (!window) {
        Fail(command, "no window");
        return true;
    }
    const bool timedOut = NowSeconds() - m_StartSeconds > command.m_Seconds;
    // Each event goes out on a frame of its own, so the game has handled
    // the one before (a move before a press, a modifier before its key);
    // one quiet frame ends every command.
    const int32_t stage = m_Stage++;
    switch (command.m_Kind) {
    case Command::WAIT:
        // Looked for before the deadline is tested, so a control that appears on the last frame
        // still counts.
        if (FindControl(command))
            return true;
        if (timedOut)
            return RunOut(command, ("no shown control captioned " + command.m_Argument + " in time").c_str());
        return false;
    case Command::WAIT_SCREEN: {
        bool found = false;
        VisitShown(m_Application.GetPanelManager() ? m_Application.GetPanelManager()->GetRootPanel()
                                                   : nullptr,
                   0, [&](Panel& panel, int32_t) {
                       // Compared exactly, unlike captions, which ignore upper and lower case.
                       found = GetClassName(panel) == command.m_Argument;
                       return found;
                   });
        if (found)
            return true;
        if (timedOut)
            return RunOut(command, ("no shown " + command.m_Argument + " in time").c_str());
        return false;
    }
    case Command::WAIT_TURN: {
        auto* client = dynamic_cast<StrategyClient*>(m_Application.GetStrategyApp()->GetClient());
        // The turn may already be past: "wait turn 5" also succeeds on turn 7. The star map has to
        // exist and the orders have to be open, so the next command can act on the turn.
        if (client && StarMapScreen::GetCurrent() && client->GetCurrentTurn() >= command.m_Frames &&
            !client->AreOrdersClosed())
            return true;
        if (timedOut)
            return RunOut(command, ("turn " + command.m_Argument + " did not open in time").c_str());
        return false;
    }
    case Command::CLICK:
    case Command::CLICK_SYSTEM:
    case Command::EDIT:
        // Stage 0 finds the target and moves the mouse, stage 1 presses, stage 2 releases, and
        // stage 3 ends the command.
        if (stage == 0) {
            bool found = false;
            if (command.m_Kind != Command::CLICK_SYSTEM) {
                Panel* control = FindControl(command);
                if (control && command.m_Kind == Command::EDIT)
                    control = FindEditBox(*control);
                if (control) {
                    const Rect& rect = control->GetRect();
                    // The point is kept in members, so the press and the release go to the same
                    // place even if the control moves in between.
                    m_X = rect.x + rect.width / 2;
                    m_Y = rect.y + rect.height / 2;
                    found = true;
                }
            } else {
                found = FindSystemPoint(command.m_Argument, m_X, m_Y);
            }
            if (!found) {
                // Back to stage 0, so the search is repeated on the next frame instead of pressing
                // at a point that was never found.
                m_Stage = 0;
                if (timedOut)
                    return RunOut(command,
                                  ("nothing to click for " + command.m_Argument + " in time").c_str());
                return false;
            }
            if (!platform::PushMouseMove(*window, m_X, m_Y))
                Fail(command, "the mouse move was refused");
            return false;
        }
        if (stage == 1 || stage == 2) {
            if (!platform::PushMouseButton(*window, m_X, m_Y, command.m_Button, stage == 1))
                Fail(command, "the mouse button was refused");
            return false;
        }
        return true;
    case Command::KEY: {
        // Down in chord order, then up in reverse order.
        const int32_t count = int32_t(command.m_Keys.size());
        // "Ctrl+Shift+F6" has three keys and takes six stages: 0 to 2 press keys 0, 1 and 2, then
        // stage 3 releases key 6 - 1 - 3 = 2, followed by 1 and 0. "key Backspace 4" takes eight
        // stages, down on the even ones and up on the odd ones.
        if (stage < 2 * count * command.m_Frames) {
            const int32_t step = stage % (2 * count);
            const bool down = step < count;
            const int32_t key = command.m_Keys[size_t(down ? step : 2 * count - 1 - step)];
            if (!platform::PushKey(*window, key, down))
                Fail(command, "the key was refused");
            return false;
        }
        return true;
    }
    case Command::TYPE:
        // The whole text goes out at once, however long it is.
        if (stage == 0) {
            if (!platform::PushText(*window, command.m_Argument))
                Fail(command, "the text was refused");
            return false;
        }
        return true;
    case Command::SCREENSHOT:
        if (!WriteScreenshot(command.m_Argument))
            Fail(command, "the screenshot was not written");
        return true;
    case Command::FRAMES:
        // "frames 3" waits through stages 0, 1 and 2 and is done at stage 3.
        return stage >= command.m_Frames;
    case Command::QUIT:
        LogPrint(1, "InputScript: quit\n");
        // Quitting leaves the exit code alone, unlike Fail, which sets it to 1.
        m_bFinished = true;
        platform::ReleaseSyntheticKeys();
        m_Application.RequestQuit();
        return true;
    }
    return true;
}

// Looks for the localised text of the label, so one script works in every language that has it. An
// unknown label gives null just like an absent control, and the command waits until its deadline.
Panel* InputScript::FindControl(const Command& command) const
{
    PanelManager* panels = m_Application.GetPanelManager();
    Panel* root = panels ? panels->GetRootPanel() : nullptr;
    std::string text = command.m_Argument;
    if (!root || (!command.m_bLiteral && !StringTable::Find(text, command.m_Argument.c_str())) ||
        text.empty())
        return nullptr;
    Panel* found = nullptr;
    VisitShown(root, 0, [&](Panel& panel, int32_t) {
        if (!IsShown(panel) || !panel.IsEnabled() || strcasecmp(GetCaption(panel).c_str(), text.c_str()) != 0)
            return false;
        // Only a control the mouse reaches at its centre: not one under a
        // dialog, nor one still sliding in from outside the window (a
        // caption the mouse passes through to its own parent counts). A
        // caption that is no control itself may take its click on its
        // element (a tile's text under the tile's check box, a saved game's
        // title on its row).
        const Rect& rect = panel.GetRect();
        // The test point is the one a click would use: a panel at x 100 with width 180 is tested
        // at x 190.
        const Panel* hit = root->FindPanelAt(rect.x + rect.width / 2, rect.y + rect.height / 2);
        const bool control = dynamic_cast<const Control*>(&panel) != nullptr;
        // Found only for a caption that is no control. The root is ruled out below because every
        // panel lies within it, which would let a caption covered by a dialog match.
        const Panel* element = control ? nullptr : panel.GetDisplayParent();
        if (IsWithin(hit, &panel) || IsWithin(&panel, hit) ||
            (element && element != root && IsWithin(hit, element)))
            found = &panel;
        return found != nullptr;
    });
    return found;
}

// Searches the display parent of the caption and takes the first usable edit box in visiting
// order. A caption therefore has to share its parent with its field, and with several fields the
// first one visited wins.
Panel* InputScript::FindEditBox(const Panel& caption) const
{
    Panel* found = nullptr;
    VisitShown(caption.GetDisplayParent(), 0, [&](Panel& panel, int32_t) {
        if (dynamic_cast<EditBox*>(&panel) && IsShown(panel) && panel.IsEnabled())
            found = &panel;
        return found != nullptr;
    });
    return found;
}

// Gives the window position of a star system, and false while it cannot be clicked. The caller
// asks again each frame, so a system that comes into view before the deadline is still found.
bool InputScript::FindSystemPoint(const std::string& name, int32_t& x, int32_t& y) const
{
    StarMapScreen* screen = StarMapScreen::GetCurrent();
    StarMapView* view = screen ? screen->GetStarMapView() : nullptr;
    auto* client = dynamic_cast<StrategyClient*>(m_Application.GetStrategyApp()->GetClient());
    if (!view || !client || !IsShown(*view))
        return false;
    for (int32_t i = 0; i < client->GetSystemCount(); ++i) {
        StarSystem* system = client->GetSystem(i);
        if (!system || strcasecmp(system->GetSystemName(), name.c_str()) != 0)
            continue;
        float screenX = 0.0f, screenY = 0.0f;
        // The first system with the name decides; later ones are not tried when it cannot be
        // projected.
        if (!view->ProjectToScreen(view->GetNodeDisplayPosition(system), screenX, screenY))
            return false;
        x = int32_t(screenX);
        y = int32_t(screenY);
        const Rect& area = view->GetRect();
        // The right and bottom edges are outside: in an area from 0 with width 800, x 799 counts
        // and 800 does not. The hit test then makes sure no other panel covers the system.
        return x >= area.x && y >= area.y && x < area.x + area.width && y < area.y + area.height &&
               IsWithin(m_Application.GetPanelManager()->GetRootPanel()->FindPanelAt(x, y), view);
    }
    return false;
}

// Writes two files under one name: the picture, and a text list of the shown panels with their
// places and captions. The path is relative to the working directory.
bool InputScript::WriteScreenshot(const std::string& name)
{
    DrawDevice* device = m_Application.GetDrawDevice();
    PanelManager* panels = m_Application.GetPanelManager();
    if (!device || !panels || !panels->GetRootPanel())
        return false;
    std::error_code error;
    // The error is not looked at: a folder that already exists is none, and if it could not be
    // made, saving the picture below fails.
    std::filesystem::create_directory("Screenshots", error);
    const std::string picture = "Screenshots/" + name + ".tga";
    // A frame of its own, drawn with the interface as the player sees it.
    device->BeginScene();
    m_Application.OnRender();
    device->EndScene();
    if (!device->SaveBackBufferToTGA(0, picture.c_str(), false))
        return false;
    int32_t width = 0, height = 0;
    if (platform::Window* window = m_Application.GetWindow())
        window->GetDrawableSize(width, height);
    std::ofstream out("Screenshots/" + name + ".panels", std::ios::binary);
    out << "window " << width << " " << height << "\n";
    // The visitor returns false each time, so the whole shown tree is listed. The caption stands
    // last on its line because it may contain blanks.
    VisitShown(panels->GetRootPanel(), 0, [&](Panel& panel, int32_t depth) {
        const Rect& rect = panel.GetRect();
        out << depth << " " << GetClassName(panel) << " " << rect.x << " " << rect.y << " " << rect.width
            << " " << rect.height << " " << GetCaption(panel) << "\n";
        return false;
    });
    LogPrint(1, "InputScript: screenshot %s\n", picture.c_str());
    // A failed write leaves the stream in an error state, so an incomplete list fails the command
    // too.
    return bool(out);
}
