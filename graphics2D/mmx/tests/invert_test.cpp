// The MMX members of the inverts against the plain loops of their slots.
#include "mmx_members.h"

using namespace mmxtest;
