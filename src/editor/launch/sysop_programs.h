// The sysop's two ways out of the editor at the local keyboard: a shell while the
// caller waits (Alt-J), and a local text editor that takes over the message (Alt-E).
#pragma once

constexpr char SHELL_WAIT_TEXT[] = "The Sysop has shelled to DOS, please wait...";
constexpr char SHELL_RETURN_TEXT[] = "The Sysop has returned from DOS, thanks for waiting!";
// Row 2 while the local editor has the message, and the caller's last word after it.
constexpr char LOCAL_EDITOR_TEXT[] = "The Sysop is editing your message, please wait...";
constexpr char LOCAL_EDITOR_SAVED_TEXT[] = "The Sysop has saved your message.\r\n";
constexpr char LOCAL_EDITOR_DRAFT_TEXT[] =
    "The Sysop took the message over; your text is kept for your next message.\r\n";
constexpr char LOCAL_EDITOR_NOT_SAVED_TEXT[] = "The Sysop took the message over; it was not saved.\r\n";

// Whether the caller's draft is there now (after the call was cut off). Set at start-up
// by the drafts' keeper; without it no draft is spoken of.
struct SysopPrograms {
  bool (*draftKept)() = nullptr;
};
extern SysopPrograms sysopPrograms;

// Runs the command interpreter (COMSPEC, else the host's) and comes back to the
// editing exactly where it was, the return text on the caller's status row.
void sysopShell();

#include <string>
#include <string_view>

// The local editor's command line as the host runs it: a word ending in a dot with no
// extension ("MSGTMP.") is the host file without it, and MSGTMP (the factory setting)
// stands for messageFile, the file the BBS gave as the message.
std::string hostFileWords(std::string_view arguments, std::string_view messageFile);

// Runs the local editor on the message file (MSGTMP, or the one the BBS named) and ends the program: 0 when the file changed,
// 1 when not (a file missing before and after is no change: there is no message to
// take); what the caller had typed is kept as their draft, and the caller is told which.
// Returns only when the local editor could not be started.
void runLocalEditor();
