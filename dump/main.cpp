// koradump: prints every record of a help database's index as plain text.
#include <unistd.h>

#include "dump/index_dump.h"
#include "platform/program.h"

int main(int argc, char** argv) {
    return pc::Run_Program(argc, argv, [] { dump::Dump_Main(STDOUT_FILENO); });
}
