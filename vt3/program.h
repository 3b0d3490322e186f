// The program: start-up, the modes menu loop and the end of work.
#pragma once

namespace vt3 {

int Vt3Main(int argc, char** argv);

}  // namespace vt3
