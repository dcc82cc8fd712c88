#include "toolkit/windows/retrace_wait.h"

#include "platform/video.h"

namespace toolkit::windows {

void Wait_For_Retrace() {
    uint8_t status = pc::Read_Status_Port();
    if (status & 0x08) return;                                        // vertical retrace
    while ((status & 0x09) == 0x01) status = pc::Read_Status_Port();  // let this one end
    while ((status & 0x09) == 0) status = pc::Read_Status_Port();     // wait for the next
}

}  // namespace toolkit::windows
