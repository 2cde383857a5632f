/*
 * Runs HTTP requests through a curl multi handle without blocking the caller. Send configures a
 * Transfer and stores it under an id, even when it could not start. Pump moves the transfers
 * forward, turns failed starts and finished transfers into results, and only then runs their
 * callbacks, so replies arrive only while the owner keeps calling Pump. Cancel and InFlight look
 * both at the stored transfers and at the results still waiting in delivering_, with delivered_
 * marking how far Pump has got.
 */
#include "platform/net/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <exception>
#include <mutex>
#include <utility>

#include "platform/util/log.h"

namespace net {

namespace {

void GlobalInitOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Curl may call this many times per reply, with data that is not null-terminated. Returning
// anything but the full byte count would make curl abort the transfer.
size_t AppendReply(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

bool IsTimeout(CURLcode code) { return code == CURLE_OPERATION_TIMEDOUT; }

}  // namespace

// Curl keeps pointers to the body, reply, error buffer and the object itself, so a Transfer must
// not move while its handle exists. The map therefore holds it by unique_ptr.
struct HttpClient::Transfer {
  int id = 0;
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  bool inMulti = false;
  std::string startError;  // set when the request never started
  std::string method;
  std::string url;
  std::string body;
  std::string reply;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  std::function<void(const HttpResult&)> callback;

  ~Transfer() {
    // The handle goes before the header list it points to. A handle that is in the pool must be
    // removed from it before this runs.
    if (easy) curl_easy_cleanup(easy);
    if (headerList) curl_slist_free_all(headerList);
  }

  // Returns an empty text on success, else why the request cannot start.
  std::string Configure(const std::vector<HttpHeader>& headers, double timeoutSeconds, const std::string& caFile) {
    easy = curl_easy_init();
    if (!easy) return "cannot create a transfer";
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are not followed, so a 302 reaches the callback as it is, and as a Success because
    // it is below 400.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_SSLVERSION, CURL_SSLVERSION_TLSv1_2);
    if (!caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, caFile.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Curl reads 0 as no timeout at all, so the limit is at least 1 ms: 0.0004 s truncates to 0
    // and becomes 1.
    const long timeoutMs = std::max(1L, static_cast<long>(timeoutSeconds * 1000.0));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &AppendReply);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    // Lets Pump find the Transfer again from the bare curl handle.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);

    if (method == "GET" && body.empty()) {
      curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
      curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else {
      // POSTFIELDS below already makes the request a POST; other methods, such as PUT or a GET
      // with a body, only replace the verb.
      if (method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
      // Curl does not copy the body here but reads it from the member during the transfer. The
      // explicit size lets it contain zero bytes.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.c_str());
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    }

    // Without this curl would wait for a "100 Continue" before larger bodies,
    // which small servers never send.
    headerList = curl_slist_append(headerList, "Expect:");
    for (const auto& header : headers) {
      const std::string line = header.name + ": " + header.value;
      // On failure curl returns null and leaves the old list intact, so headerList keeps it for
      // the destructor to free.
      curl_slist* grown = curl_slist_append(headerList, line.c_str());
      if (!grown) return "cannot build the request headers";
      headerList = grown;
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList);
    return {};
  }
};

// The pool is made at the first request: starting curl, and the TLS library
// under it, would cost every start-up, even one that never asks for anything.
HttpClient::HttpClient() = default;

HttpClient::~HttpClient() {
  // Handles leave the pool first, then are destroyed, and the pool goes last. Pending callbacks
  // are dropped without being called.
  for (auto& [id, transfer] : transfers_) {
    if (transfer->inMulti) curl_multi_remove_handle(static_cast<CURLM*>(multi_), transfer->easy);
  }
  transfers_.clear();
  if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

int HttpClient::Send(HttpRequest request) {
  const int id = nextId_++;
  if (nextId_ <= 0) nextId_ = 1;
  auto transfer = std::make_unique<Transfer>();
  transfer->id = id;
  transfer->method = std::move(request.method);
  transfer->url = std::move(request.url);
  transfer->body = std::move(request.body);
  transfer->callback = std::move(request.callback);

  if (!multi_) {
    GlobalInitOnce();
    multi_ = curl_multi_init();
    if (!multi_) util::LogError("HTTP: cannot create the transfer pool");  // tried again at the next request
  }
  // Only the method, URL, body and callback were moved out above, so the headers and timeout can
  // still be read from request.
  std::string error = multi_ ? transfer->Configure(request.headers, request.timeoutSeconds, caFile_)
                             : std::string("no transfer pool");
  if (error.empty()) {
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), transfer->easy) == CURLM_OK) {
      transfer->inMulti = true;
    } else {
      error = "cannot start the transfer";
    }
  }
  // A failed start is not reported from here: the next Pump delivers it, so the callback never
  // runs inside Send.
  transfer->startError = std::move(error);
  transfers_.emplace(id, std::move(transfer));
  return id;
}

bool HttpClient::Cancel(int id) {
  // A finished request has already left transfers_, but its callback can still be stopped while it
  // waits its turn in this list.
  for (std::size_t i = delivered_; i < delivering_.size(); ++i) {
    if (delivering_[i].id == id && delivering_[i].callback) {
      delivering_[i].callback = nullptr;
      return true;
    }
  }
  auto it = transfers_.find(id);
  if (it == transfers_.end()) return false;
  if (it->second->inMulti) curl_multi_remove_handle(static_cast<CURLM*>(multi_), it->second->easy);
  transfers_.erase(it);
  return true;
}

void HttpClient::Pump() {
  if (!delivering_.empty()) return;  // called from inside a callback
  auto& finished = delivering_;

  for (auto it = transfers_.begin(); it != transfers_.end();) {
    Transfer& t = *it->second;
    // Whatever is not in the pool failed to start, and startError says why.
    if (t.inMulti) {
      ++it;
      continue;
    }
    util::LogWarning("HTTP ", t.method, " ", t.url, " not started: ", t.startError);
    HttpResult result;
    result.kind = HttpResultKind::ConnectionError;
    result.error = t.startError;
    finished.push_back({t.id, std::move(t.callback), std::move(result)});
    it = transfers_.erase(it);
  }

  if (multi_) {
    auto* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      Transfer* t = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
      const CURLcode code = message->data.result;
      long status = 0;
      curl_easy_getinfo(message->easy_handle, CURLINFO_RESPONSE_CODE, &status);

      HttpResult result;
      result.status = status;
      if (code == CURLE_OK) {
        result.kind = status < 400 ? HttpResultKind::Success : HttpResultKind::HttpError;
        result.body = std::move(t->reply);
        util::LogInfo("HTTP ", t->method, " ", t->url, " -> ", status);
      } else if (status > 0 && !IsTimeout(code)) {
        // The server answered but the reply broke off.
        result.kind = HttpResultKind::HttpError;
        // An error status, or a success cut short, ends up here: a 200 whose connection drops
        // midway is an HttpError with the partial body.
        result.body = std::move(t->reply);
        result.error = t->errorBuffer[0] ? t->errorBuffer : curl_easy_strerror(code);
        util::LogWarning("HTTP ", t->method, " ", t->url, " -> ", status, ", reply broke off: ",
                         result.error);
      } else {
        // Timeouts land here even after a status came in, so such a result can carry status 200
        // and still be a ConnectionError without a body.
        result.kind = HttpResultKind::ConnectionError;
        result.error = t->errorBuffer[0] ? t->errorBuffer : curl_easy_strerror(code);
        util::LogWarning("HTTP ", t->method, " ", t->url, " failed: ", result.error);
      }
      // Callbacks are only collected here. Run inside this loop, they could change transfers_ and
      // the pool through Send or Cancel while both are in use.
      finished.push_back({t->id, std::move(t->callback), std::move(result)});
      curl_multi_remove_handle(multi, message->easy_handle);
      t->inMulti = false;
      transfers_.erase(t->id);
    }
  }

  // The position is a member so that Cancel and InFlight, called from a callback, skip the results
  // already handled. The list cannot grow meanwhile, because a nested Pump returns at once.
  for (delivered_ = 0; delivered_ < finished.size(); ++delivered_) {
    auto callback = std::move(finished[delivered_].callback);
    if (!callback) continue;
    // An exception that escaped would leave delivering_ filled, and every later Pump would then
    // return at its first line.
    try {
      callback(finished[delivered_].result);
    } catch (const std::exception& e) {
      util::LogError("HTTP: a reply callback threw: ", e.what());
    } catch (...) {
      util::LogError("HTTP: a reply callback threw a non-standard exception");
    }
  }
  finished.clear();
  delivered_ = 0;
}

std::size_t HttpClient::InFlight() const {
  std::size_t waiting = 0;
  for (std::size_t i = delivered_; i < delivering_.size(); ++i) {
    if (delivering_[i].callback) ++waiting;
  }
  return transfers_.size() + waiting;
}

}  // namespace net
