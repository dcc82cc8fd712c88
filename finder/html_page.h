// korafind's page to share: one HTML5 file of the topics found, with its
// style inside and no script, readable on screen and in print, light or
// dark as the reader's system is. Written in three pieces so that the texts
// need not all be held at once: the start with the contents by
// application, one article per topic, and the end. Every byte of the
// database goes out escaped, code page 437 as UTF-8, control bytes as the
// PC's glyphs as korafind shows them on a terminal.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/help_index.h"
#include "finder/text_search.h"

namespace finder {

// The topics of the page: their record numbers (1 up) into records.
struct Html_Topics {
    std::span<const helpdb::HelpNDX> records;  // every record of the database
    std::span<const long> numbers;             // the topics found, in record order
};

// The anchor of record number's topic: "topic-NUMBER".
std::string Topic_Anchor(long number);

// The head with the style, the page's heading (the database name) and the
// contents: each application in byte order with links to its topics, and
// the topics without one last.
std::string Html_Start(std::string_view database_name, const Html_Topics& topics);

// One topic: its title (a link to itself), applications, keywords, date
// added and record number, and its text with the ranges marked.
std::string Html_Topic(long number, const helpdb::HelpNDX& record, std::string_view text,
                       std::span<const Text_Range> marks);

std::string Html_End();

}  // namespace finder
