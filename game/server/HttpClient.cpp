/*
 * Builds curl transfers, drives them and turns each into an HttpReply. PostForm and Probe get a
 * prepared transfer from Create, add their own options and hand it to Start; the callbacks fill
 * the reply while Poll runs, and Poll then detaches an ended transfer and calls Finish. A transfer
 * that cannot start is returned already done with an error, so callers receive an object either
 * way and can look at IsDone. Curl holds raw pointers to the transfer and its buffers, which must
 * therefore stay in place while it is in use.
 */
#include "game/server/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

namespace brisvane {

namespace {

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

void CommonOptions(CURL* easy) {
    // Keeps curl from using signals, which would affect the whole process, its other threads
    // included.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // An error status is a failed exchange, as the reply of a failing server is not game data.
    curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
}

}  // namespace

const std::string* HttpReply::Header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        // The pointer leads into headers, so it is good only while the reply exists and its
        // headers stay unchanged.
        if (SameNameIgnoringCase(key, name)) return &value;
    }
    return nullptr;
}

HttpTransfer::~HttpTransfer() {
    // The easy handle has to leave the multi handle before its cleanup, and the header list may be
    // freed only after the handle that refers to it is gone.
    if (_inMulti) HttpClient::Shared().Remove(*this);
    if (_easy) curl_easy_cleanup(_easy);
    if (_headerList) curl_slist_free_all(_headerList);
}

size_t HttpTransfer::OnBody(char* data, size_t size, size_t count, void* self) {
    auto* transfer = static_cast<HttpTransfer*>(self);
    size_t bytes = size * count;
    // Reporting the bytes as taken lets a probe run to its normal end without storing them.
    if (!transfer->_keepBody) return bytes;
    // The chunk that would pass the limit is dropped whole: with 1048576 allowed and 1048000 held,
    // 1000 more bytes end the transfer, and the 1048000 stay in body.
    if (transfer->_reply.body.size() + bytes > transfer->_limit) {
        transfer->_reply.tooLarge = true;
        return 0;  // cuts the transfer off with a write error
    }
    transfer->_reply.body.append(data, bytes);
    return bytes;
}

size_t HttpTransfer::OnHeader(char* data, size_t size, size_t count, void* self) {
    auto* transfer = static_cast<HttpTransfer*>(self);
    size_t bytes = size * count;
    // Curl passes a length and no terminating NUL, and the buffer is valid only during this call,
    // so the name and value are copied below.
    std::string_view line(data, bytes);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    if (line.starts_with("HTTP/")) {
        // A new status line (after an interim reply) starts a new header block.
        transfer->_reply.headers.clear();
        return bytes;
    }
    size_t colon = line.find(':');
    // The blank line that closes a header block ends here. Returning the full count keeps the
    // transfer going; any other value would abort it.
    if (colon == std::string_view::npos || colon == 0) return bytes;
    std::string name(line.substr(0, colon));
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    // "content-type: text/html" is stored as "CONTENT-TYPE" and "text/html"; repeated headers each
    // keep their own entry.
    transfer->_reply.headers.emplace_back(std::move(name), std::string(value));
    return bytes;
}

void HttpTransfer::Fail(std::string error) {
    _reply.done = true;
    _reply.error = std::move(error);
}

void HttpTransfer::Finish(int result) {
    // The status is read for failures too: a 404 leaves status 404 beside an error text, so
    // Succeeded() is false.
    curl_easy_getinfo(_easy, CURLINFO_RESPONSE_CODE, &_reply.status);
    _reply.done = true;
    // Tested first, because the cut-off arrives as a write error whose text would hide the real
    // cause.
    if (_reply.tooLarge) {
        _reply.error = "reply larger than " + std::to_string(_limit) + " bytes";
    } else if (result != CURLE_OK) {
        // Curl does not fill the buffer for every failure; the general text for the code then
        // stands in, so error is not left empty, which would read as success.
        _reply.error = _errorBuffer[0] != '\0'
                           ? std::string(_errorBuffer.data())
                           : std::string(curl_easy_strerror(static_cast<CURLcode>(result)));
    }
}

HttpClient& HttpClient::Shared() {
    // Lives as long as the process: transfers held by scene objects may be destroyed at exit after statics.
    static HttpClient* client = new HttpClient();
    return *client;
}

HttpClient::HttpClient() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    _multi = curl_multi_init();
}

std::unique_ptr<HttpTransfer> HttpClient::Create(const std::string& url) {
    std::unique_ptr<HttpTransfer> transfer(new HttpTransfer());
    // Sized before curl gets its address and not resized afterwards, as that could move the
    // buffer.
    transfer->_errorBuffer.assign(CURL_ERROR_SIZE, '\0');
    if (url.empty()) {
        transfer->Fail("no address");
        return transfer;
    }
    transfer->_easy = curl_easy_init();
    if (!transfer->_easy || !_multi) {
        transfer->Fail("could not start an HTTP transfer");
        return transfer;
    }
    CURL* easy = transfer->_easy;
    CommonOptions(easy);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->_errorBuffer.data());
    // Lets Poll get from a finished easy handle back to its transfer.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpTransfer::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpTransfer::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    if (curl_easy_setopt(easy, CURLOPT_URL, url.c_str()) != CURLE_OK) {
        transfer->Fail("bad address");
    }
    return transfer;
}

void HttpClient::Start(HttpTransfer& transfer) {
    if (transfer.IsDone()) return;
    if (curl_multi_add_handle(_multi, transfer._easy) != CURLM_OK) {
        transfer.Fail("could not start an HTTP transfer");
        return;
    }
    // Set only once curl has accepted the handle, so that the destructor removes just what was
    // added and _inFlight stays balanced.
    transfer._inMulti = true;
    ++_inFlight;
}

void HttpClient::Remove(HttpTransfer& transfer) {
    curl_multi_remove_handle(_multi, transfer._easy);
    transfer._inMulti = false;
    --_inFlight;
}

std::unique_ptr<HttpTransfer> HttpClient::PostForm(
    const std::string& url, const std::vector<std::pair<std::string, std::string>>& fields,
    const std::map<std::string, std::string>& headers) {
    std::unique_ptr<HttpTransfer> transfer = Create(url);
    if (transfer->IsDone()) return transfer;
    CURL* easy = transfer->_easy;
    transfer->_keepBody = true;
    transfer->_limit = MaxReplyBytes;
    for (const auto& [name, value] : fields) {
        if (!transfer->_postFields.empty()) transfer->_postFields += '&';
        // A length of 0 makes curl call strlen, which also gives 0 for an empty string, so empty
        // values work. Fields a = "1" and b = "x y" become "a=1&b=x%20y".
        char* escapedName = curl_easy_escape(easy, name.data(), static_cast<int>(name.size()));
        char* escapedValue = curl_easy_escape(easy, value.data(), static_cast<int>(value.size()));
        if (escapedName && escapedValue) {
            transfer->_postFields += escapedName;
            transfer->_postFields += '=';
            transfer->_postFields += escapedValue;
        }
        curl_free(escapedName);
        curl_free(escapedValue);
    }
    // Curl keeps this pointer and does not copy the text, so _postFields must be complete here and
    // unchanged until the transfer ends.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->_postFields.c_str());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(transfer->_postFields.size()));
    // No "Expect: 100-continue" round trip for larger forms.
    transfer->_headerList = curl_slist_append(transfer->_headerList, "Expect:");
    for (const auto& [name, value] : headers) {
        // To curl, a header with nothing after the colon means "leave this header out", as
        // "Expect:" above relies on; an empty value would do the same to its own name.
        if (name.empty() || value.empty()) continue;
        transfer->_headerList = curl_slist_append(transfer->_headerList, (name + ": " + value).c_str());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->_headerList);
    Start(*transfer);
    return transfer;
}

std::unique_ptr<HttpTransfer> HttpClient::Probe(const std::string& url, long timeoutSeconds) {
    std::unique_ptr<HttpTransfer> transfer = Create(url);
    if (transfer->IsDone()) return transfer;
    transfer->_keepBody = false;
    curl_easy_setopt(transfer->_easy, CURLOPT_TIMEOUT, timeoutSeconds);
    Start(*transfer);
    return transfer;
}

void HttpClient::Poll() {
    if (_inFlight == 0) return;
    int running = 0;
    curl_multi_perform(_multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(_multi, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        HttpTransfer* transfer = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        if (!transfer) continue;
        // Copied before Remove, since taking the handle out invalidates the message. The easy
        // handle itself survives, and Finish reads the status from it.
        CURLcode result = message->data.result;
        Remove(*transfer);
        transfer->Finish(result);
    }
}

void HttpClient::PollFrame(std::int64_t frame) {
    // If two owners pass frame 120, the second finds it already recorded and returns. The initial
    // -1 lets frame 0 poll.
    if (frame == _lastFrame) return;
    _lastFrame = frame;
    Poll();
}

}  // namespace brisvane
