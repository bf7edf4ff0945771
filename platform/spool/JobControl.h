// The "Adobe PDF" printer's job-control value (docs/printers.md): under
// HKEY_CURRENT_USER\<kJobControlKey>, the value named by the program's path
// holds the file its next document goes to. All processes of one program
// share that one value, so a job that sets it holds an exclusive lock (an
// fcntl open-file-description lock on <registry file>.jobcontrol.lock) from
// the write until its printer has taken the value as the document starts:
// no other job of any process can write or take the value in between. The
// lock and the armed job belong to the thread that armed it.
#pragma once

#include "platform/core/BaseTypes.h"

#include <string>

namespace qr::spool {

// Locks and writes pdfPath as the value valueName, arming this thread's next
// document on the printer. False with error (the key, the registry file and
// the reason) when the value cannot be written; nothing is held then.
// Arming again before the document starts replaces the path.
bool ArmJobControl(const std::string& valueName, const std::string& pdfPath, std::string& error);
// Whether this thread armed a job whose printer has not taken the value.
bool JobControlArmed();
// The printer's side, as a document starts: takes (reads and deletes) the
// value and lets go of the lock. An armed job must find its value: when it
// is missing, empty or unreadable the job fails (false, with code and
// message). A job nobody armed takes the program's value when there is one
// and gets "" otherwise.
bool TakeJobControlPath(std::string& path, DWORD& code, std::string& message);
// Ends this thread's arming when the printer did not take the value (the
// job ended before its document started): the value goes, the lock is let
// go. Does nothing when nothing is armed.
void DisarmJobControl();
// The lock file beside the registry file.
std::string JobControlLockFile();

} // namespace qr::spool
