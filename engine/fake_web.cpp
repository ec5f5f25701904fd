// FakeWebService: nothing leaves the process; a test plays the server by answering requests.
#include <stdexcept>
#include <string>

#include "engine/web.hpp"

namespace ek {

void FakeWebService::start(Request request) {
  Recorded rec;
  rec.method = request.method;
  rec.url = request.url;
  rec.headers = request.headers;
  rec.form = request.form;
  rec.body = request.body;
  requests_.push_back(std::move(rec));
  // Grows in step with requests_, so one index finds both a recorded request and its id.
  ids_.push_back(request.id);
  // A POST's outcome is never reported, so there is nothing for a test to answer.
  if (request.method == WebMethod::PostForm) {
    requests_.back().answered = true;
    finished_.push_back(Result{request.id, true, 200, {}, {}});
  }
}

// The id 0 is a placeholder that finish() replaces. Any status counts as a response, so a 404
// still arrives with responded true.
void FakeWebService::reply(size_t index, std::string body, long status) {
  finish(index, Result{0, true, status, std::move(body), {}});
}

// Stands for a transfer that got no response: responded is false, the status 0 and the body empty.
void FakeWebService::fail(size_t index) {
  finish(index, Result{0, false, 0, {}, "failed by the test"});
}

void FakeWebService::finish(size_t index, Result result) {
  if (index >= requests_.size())
    throw std::logic_error("FakeWebService: no request #" + std::to_string(index));
  Recorded& rec = requests_[index];
  if (rec.method == WebMethod::PostForm)
    throw std::logic_error("FakeWebService: request #" + std::to_string(index) +
                           " is a POST, which gets no answer");
  // start() has already marked a POST as answered, so the POST check has to come first for its own
  // message to appear.
  if (rec.answered)
    throw std::logic_error("FakeWebService: request #" + std::to_string(index) +
                           " was answered already");
  rec.answered = true;
  result.id = ids_[index];
  finished_.push_back(std::move(result));
}

// The swap leaves finished_ empty, so each result is handed over once, in the order the requests
// were answered.
std::vector<WebService::Result> FakeWebService::takeFinished() {
  std::vector<Result> out;
  out.swap(finished_);
  return out;
}

}  // namespace ek
