#pragma once
// The test-driving input script of automated runs (QUORVANE_INPUT_SCRIPT): a
// text file of one command a line that plays the game as a person would, with
// real system events pushed through the platform layer. Lines:
//   wait LABEL [seconds]            a shown control captioned with the label's text
//   wait screen CLASS [seconds]     a shown panel of that class (MainMenu, StarMapScreen)
//   wait turn NUMBER [seconds]      the main screen with that turn (or a later one) open for orders
//   click LABEL [seconds]           waits for the control, then clicks its centre
//   rightclick LABEL [seconds]
//   clicktext TEXT [seconds]        the control captioned TEXT (a saved game's name)
//   waittext TEXT [seconds]         a shown control captioned TEXT (a player's name)
//   click system NAME [seconds]     the star system of that name on the star map
//   rightclick system NAME [seconds]
//   edit LABEL [seconds]            clicks the edit box beside the captioned text
//   key CHORD [times]               "Return", "F6", "Ctrl+O", "Backspace 4"
//   type TEXT                       the rest of the line, typed
//   screenshot NAME                 Screenshots/NAME.tga and NAME.panels, the
//                                   shown panels' classes, rectangles and captions
//   frames COUNT                    lets that many frames pass
//   quit                            ends the program with exit code 0
// "maybe " before a wait, click or edit moves on when it runs out (a screen
// that only some versions of a flow show). Blank lines and lines starting
// with '#' are skipped; waits give up after 30
// seconds unless they say otherwise. A line that cannot be read, or a wait
// that runs out, is logged and ends the program with exit code 1.
#include <cstdint>
#include <string>
#include <vector>

class Application;
class Panel;

class InputScript {
public:
    static constexpr double kDefaultWaitSeconds = 30.0;
    static constexpr double kLongestWaitSeconds = 3600.0;

    InputScript(Application& application, std::string path);

    // Runs the script on by one frame: reads it at the first call, then
    // checks the current wait or sends the current command's next events.
    void Update();
    bool IsFinished() const { return m_bFinished; }
    bool HasFailed() const { return m_bFailed; }

    struct Command {
        enum Kind : int32_t {
            WAIT,
            WAIT_SCREEN,
            WAIT_TURN,
            CLICK,
            CLICK_SYSTEM,
            EDIT,
            KEY,
            TYPE,
            SCREENSHOT,
            FRAMES,
            QUIT
        };
        Kind m_Kind = WAIT;
        std::string m_Argument;
        std::vector<int32_t> m_Keys; // a chord's keys, modifiers first
        int32_t m_Button = 1;
        double m_Seconds = kDefaultWaitSeconds;
        int32_t m_Frames = 0; // frames to let pass; a key's presses
        int32_t m_Line = 0;
        bool m_bOptional = false; // "maybe": running out moves on
        bool m_bLiteral = false;  // the argument is the caption itself, not its label
    };
    // The script's commands; false (logged with the line's number) at the
    // first line that is not one.
    static bool Parse(const std::string& text, std::vector<Command>& out);

    // The caption a panel shows (a button's, a check box's, a label's or a
    // text box's text, a saved game's title); empty for other panels.
    static std::string GetCaption(const Panel& panel);
    // The panel's class name, without namespaces.
    static std::string GetClassName(const Panel& panel);

private:
    // Whether the command is done (true) or needs more frames.
    bool Run(Command& command);
    // The shown, enabled panel captioned so whose centre the mouse reaches;
    // null when there is none yet.
    Panel* FindControl(const Command& command) const;
    // The first shown edit box of the caption's element (a slider row's).
    Panel* FindEditBox(const Panel& caption) const;
    bool FindSystemPoint(const std::string& name, int32_t& x, int32_t& y) const;
    bool WriteScreenshot(const std::string& name);
    void Fail(const Command& command, const char* why);
    // A wait that ran out: fails the script, or moves on past a "maybe"
    // (true then).
    bool RunOut(const Command& command, const char* why);

    Application& m_Application;
    std::string m_Path;
    std::vector<Command> m_Commands;
    size_t m_Next = 0;
    bool m_bLoaded = false;
    bool m_bFinished = false;
    bool m_bFailed = false;
    // The current command's progress: its start and the events sent so far.
    double m_StartSeconds = -1.0;
    int32_t m_Stage = 0;
    int32_t m_X = 0;
    int32_t m_Y = 0;
};
