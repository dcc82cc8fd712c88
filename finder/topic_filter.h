// Which topics korafind reports. The test of a record is the viewer's own
// (helpdb::Match_Topic), so the two never disagree on a query both can
// ask; korafind can also leave a group out, which the form cannot.
#pragma once

#include "common/help_index.h"
#include "common/topic_match.h"

namespace finder {

struct Topic_Filter {
    helpdb::Topic_Query query;
    long record = 0;  // when not 0, only this record number passes
};

// A group without words is not tested: no application words stand for
// every application, no keywords for every topic of the applications.
bool Passes(const Topic_Filter& filter, long number, const helpdb::HelpNDX& record);

}  // namespace finder
