#pragma once

// The sessions the mail engine module makes; not part of the platform interface.
#include "platform/mail/Mail_Engine.h"

#include <memory>

namespace Mail_Engine_Sessions {

std::unique_ptr<Pop3_Engine> New_Pop3();
std::unique_ptr<Smtp_Engine> New_Smtp();

} // namespace Mail_Engine_Sessions
