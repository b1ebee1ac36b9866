// zorva_user_content DIR: writes the tests' party organiser's content folder into DIR, for the
// DOSBox test of a ZORVA.COM that zorva-build makes from it.
#include <cstdio>

#include "user_content.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zorva_user_content DIR\n");
    return 2;
  }
  if (!user_content::Write(argv[1])) {
    std::fprintf(stderr, "zorva_user_content: the shared module cannot be read\n");
    return 1;
  }
  return 0;
}
