// The sysop's hot keys that change the session: the caller's keyboard and privileged
// status, each shown in its field of the sysop's status row.
#pragma once

void toggleUserKeyboard();
void togglePrivileged();
