// The documents: the man page carries the version and the licence.

#include <string>

#include <gtest/gtest.h>

#include "run.h"

TEST(ManPage, CarriesTheVersionAndTheLicence)
{
    std::string man = read_file(MAN_PAGE);
    EXPECT_EQ(man.substr(0, man.find('\n')),
              ".TH DATEWARD 1 " DATEWARD_DATE " \"DATEWARD " PROJECT_VERSION "\" \"User Commands\"");
    EXPECT_NE(man.find("MIT licence"), std::string::npos);
    EXPECT_EQ(man.find('@'), std::string::npos) << "a template variable left unfilled";
}
