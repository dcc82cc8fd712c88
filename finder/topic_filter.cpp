/*
 * Passes a record when its number is acceptable and each group that has words matches, so an empty
 * filter lets every record through.
 */
#include "finder/topic_filter.h"

namespace finder {

bool Passes(const Topic_Filter& filter, long number, const helpdb::HelpNDX& record) {
    if (filter.record != 0 && number != filter.record) return false;
    const helpdb::Topic_Match match = helpdb::Match_Topic(filter.query, record);
    return (filter.query.Application_Words.empty() || match.Applications) &&
           (filter.query.Keyword_Words.empty() || match.Keywords);
}

}  // namespace finder
