#include "core/message.h"

namespace quil {

namespace {
const message_sink *s_sink = nullptr;
}  // namespace

void message_sink_install(const message_sink *sink) { s_sink = sink; }

void msg(const char *text) {
  if (s_sink) s_sink->show(text);
}

void msg_clr() {
  if (s_sink) s_sink->clear();
}

}  // namespace quil
