/*
 * Gives the program its single message description, starting in the plain style.
 */
#include "editor/message/bbs_message.h"

BbsMessage bbsMessage;
