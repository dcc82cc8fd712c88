/*
 * Polls the keyboard in a busy loop; taking a key waits first.
 */
#include "viewer/viewer_screen.h"

#include "platform/keyboard.h"

namespace viewer {

void Wait_For_Key() {
    while (!pc::Key_Pressed()) {
    }
}

void Take_Any_Key() {
    Wait_For_Key();
    pc::Read_Key_Word();
}

}  // namespace viewer
