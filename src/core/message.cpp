/*
 * Keeps the current message line in a static buffer and passes each change on to the installed
 * sink, if there is one. The buffer cuts text to 96 characters, while the sink gets it uncut.
 */
#include "core/message.h"

#include <cstdio>

namespace quil {

namespace {
const message_sink *s_sink = nullptr;
char s_text[97];  // the line is 96 columns wide
}  // namespace

void message_sink_install(const message_sink *sink) { s_sink = sink; }

void msg(const char *text) {
  std::snprintf(s_text, sizeof s_text, "%s", text);
  if (s_sink) s_sink->show(text);
}

void msg_clr() {
  s_text[0] = 0;
  if (s_sink) s_sink->clear();
}

const char *msg_text() { return s_text; }

void msg_append(const char *text) {
  if (!s_text[0]) return msg(text);
  // Joined in a separate buffer because msg writes into s_text, which must not also be its source.
  char line[2 * sizeof s_text + 2];
  std::snprintf(line, sizeof line, "%s  %s", s_text, text);
  msg(line);
}

}  // namespace quil
