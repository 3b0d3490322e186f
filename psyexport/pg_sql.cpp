/*
 * Runs SQL statements and COPY transfers through libpq on the one connection a Session holds.
 * Connect comes first: it notes the password and opens the connection that the other calls use. A
 * libpq message meant for the user goes through Fail, which flattens it, masks the password and
 * leaves it in session.error for the caller to read after a false. Quoting differs: it throws.
 * Data goes to the server by BeginCopy, then PutCopy, then EndCopy, whose results tell whether the
 * server took it.
 */
#include "psyexport/pg_sql.h"

#include <stdexcept>

namespace psyexport {

namespace {

void Replace(std::string& text, const std::string& secret, std::string_view mask) {
  // An empty secret would match at each position and the loop would not end.
  if (secret.empty()) {
    return;
  }
  // The search resumes after the mask, so a secret that occurs in the mask is not replaced again:
  // "*" in "a*b" gives "a***b" and the search goes on at 4.
  for (std::size_t at = text.find(secret); at != std::string::npos;
       at = text.find(secret, at + mask.size())) {
    text.replace(at, secret.size(), mask);
  }
}

// libpq's message on one line, without the password.
void Fail(Session& session, const char* message) {
  std::string text = message != nullptr ? message : "";
  for (char& c : text) {
    c = c == '\n' || c == '\t' ? ' ' : c;
  }
  // libpq ends its messages with a newline, which is a space by now.
  while (!text.empty() && text.back() == ' ') {
    text.pop_back();
  }
  Replace(text, session.password, "***");
  session.error = text.empty() ? "сервер не сказал, почему" : text;
}

// The server's notices (that a table is already there) are not the user's business.
void IgnoreNotice(void* /*unused*/, const char* /*unused*/) {}

// The results after a copy's end, each of which must be done.
bool TakeResults(Session& session) {
  bool ok = true;
  // The connection stays busy until PQgetResult gives null, so the loop goes on past a failed
  // result; the last failure is the one left in the error.
  for (Result got(PQgetResult(session.conn.get())); got != nullptr;
       got.reset(PQgetResult(session.conn.get()))) {
    if (PQresultStatus(got.get()) != PGRES_COMMAND_OK) {
      Fail(session, PQresultErrorMessage(got.get()));
      ok = false;
    }
  }
  return ok;
}

// The text quoted by libpq's `escape`; one it cannot quote (not in the connection's encoding) is
// told as `what` it is.
std::string Quoted(Session& session, std::string_view text,
                   char* (*escape)(PGconn*, const char*, std::size_t), const char* what) {
  char* quoted = escape(session.conn.get(), text.data(), text.size());
  if (quoted == nullptr) {
    throw std::runtime_error(what + std::string(text) + " не годится для сервера");
  }
  // Copied before libpq's buffer is given back; the text already has its surrounding quotes.
  std::string out = quoted;
  PQfreemem(quoted);
  return out;
}

}  // namespace

bool Connect(Session& session, const std::string& conninfo) {
  char* parseError = nullptr;
  PQconninfoOption* parsed = PQconninfoParse(conninfo.c_str(), &parseError);
  if (parsed == nullptr) {
    // Its message quotes the string, which may hold the password: it is not shown.
    PQfreemem(parseError);
    session.error = "строка подключения не разобрана: нужна postgresql://… или ключ=значение …";
    return false;
  }
  // The password is kept before connecting, so that the message of a failed connection is masked
  // too.
  for (const PQconninfoOption* o = parsed; o->keyword != nullptr; ++o) {
    if (std::string_view(o->keyword) == "password" && o->val != nullptr) {
      session.password = o->val;
    }
  }
  PQconninfoFree(parsed);
  const char* const keywords[] = {"dbname", "fallback_application_name", nullptr};
  const char* const values[] = {conninfo.c_str(), "psyexport", nullptr};
  // The 1 makes libpq expand dbname as a whole connection string; the fallback name applies when
  // that string sets no application_name.
  session.conn.reset(PQconnectdbParams(keywords, values, 1));
  // Null means libpq had no memory; a refused connection still gives an object, which holds the
  // message.
  if (session.conn == nullptr) {
    session.error = "нет памяти для подключения";
    return false;
  }
  if (PQstatus(session.conn.get()) != CONNECTION_OK) {
    Fail(session, PQerrorMessage(session.conn.get()));
    return false;
  }
  PQsetNoticeProcessor(session.conn.get(), IgnoreNotice, nullptr);
  if (PQsetClientEncoding(session.conn.get(), "UTF8") != 0) {
    Fail(session, PQerrorMessage(session.conn.get()));
    return false;
  }
  return true;
}

std::string Identifier(Session& session, std::string_view name) {
  return Quoted(session, name, PQescapeIdentifier, "имя ");
}

std::string Literal(Session& session, std::string_view text) {
  return Quoted(session, text, PQescapeLiteral, "текст ");
}

// Parameters go as text, their types left to the server. Each is a C string, so an SQL NULL cannot
// be passed. A COPY statement counts as a failure here.
bool Run(Session& session, const std::string& sql, const std::vector<std::string>& params,
         Result* result) {
  std::vector<const char*> values;
  values.reserve(params.size());
  for (const std::string& p : params) {
    values.push_back(p.c_str());
  }
  Result got(PQexecParams(session.conn.get(), sql.c_str(), static_cast<int>(values.size()), nullptr,
                          values.data(), nullptr, nullptr, 0));
  const ExecStatusType status = PQresultStatus(got.get());
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    Fail(session, PQerrorMessage(session.conn.get()));
    return false;
  }
  if (result != nullptr) {
    *result = std::move(got);
  }
  return true;
}

bool BeginCopy(Session& session, const std::string& sql) {
  Result got(PQexec(session.conn.get(), sql.c_str()));
  if (PQresultStatus(got.get()) != PGRES_COPY_IN) {
    Fail(session, PQerrorMessage(session.conn.get()));
    return false;
  }
  return true;
}

// A 1 says that the data is queued, not that the server accepted the rows: its complaints come
// with the results in EndCopy.
bool PutCopy(Session& session, std::string_view data) {
  if (PQputCopyData(session.conn.get(), data.data(), static_cast<int>(data.size())) == 1) {
    return true;
  }
  Fail(session, PQerrorMessage(session.conn.get()));
  return false;
}

bool EndCopy(Session& session) {
  // The null message ends the copy normally; a text there would make the server fail it.
  if (PQputCopyEnd(session.conn.get(), nullptr) != 1) {
    Fail(session, PQerrorMessage(session.conn.get()));
    return false;
  }
  return TakeResults(session);
}

bool ReadCopy(Session& session, const std::string& sql, std::string& out) {
  Result got(PQexec(session.conn.get(), sql.c_str()));
  if (PQresultStatus(got.get()) != PGRES_COPY_OUT) {
    Fail(session, PQerrorMessage(session.conn.get()));
    return false;
  }
  char* data = nullptr;
  int size = 0;
  // With 0 the call waits for a row; -1 is the normal end and -2 an error.
  while ((size = PQgetCopyData(session.conn.get(), &data, 0)) > 0) {
    out.append(data, static_cast<std::size_t>(size));
    PQfreemem(data);
  }
  if (size != -1) {
    Fail(session, PQerrorMessage(session.conn.get()));
  }
  // The results are taken first, even after a failed read, so that the connection is free for the
  // next statement.
  return TakeResults(session) && size == -1;
}

}  // namespace psyexport
