#pragma once
// The sign-in screen: a shell that nothing opens yet, with no behaviour of
// its own beyond showing and hiding.
#include "ui/BasePanel.h"

class SignPanel : public BasePanel {};
