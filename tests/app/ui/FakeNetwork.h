#pragma once
// A network that sends nothing anywhere: every request is recorded and answered with the
// status the test gives (0: no answer at all), at once or when the test says so.
#include <optional>
#include <vector>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

class FakeReply : public QNetworkReply {
 public:
  FakeReply(QNetworkAccessManager::Operation operation, const QNetworkRequest& request, QObject* parent)
      : QNetworkReply(parent) {
    setOperation(operation);
    setRequest(request);
    setUrl(request.url());
    open(QIODevice::ReadOnly);
  }

  // Finishes on the next pass of the event loop, as a real reply does; a status comes with
  // the reason phrase given.
  void Answer(int status, const QString& phrase = {}) {
    if (isFinished()) return;
    if (status != 0) {
      setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
      if (!phrase.isEmpty()) setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, phrase);
    } else {
      setError(QNetworkReply::ConnectionRefusedError, QStringLiteral("Connection refused"));
    }
    QTimer::singleShot(0, this, [this] {
      setFinished(true);
      if (error() != QNetworkReply::NoError) emit errorOccurred(error());
      emit finished();
    });
  }

  // The end of a request whose transfer time-out ran out: Qt aborts it.
  void TimeOut() {
    QTimer::singleShot(0, this, [this] { abort(); });
  }

  void abort() override {
    if (isFinished()) return;
    setError(QNetworkReply::OperationCanceledError, QStringLiteral("Operation canceled"));
    setFinished(true);
    emit finished();
  }
  qint64 bytesAvailable() const override { return 0; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
};

class FakeNetwork : public QNetworkAccessManager {
 public:
  // Absent: the replies wait for Answer.
  std::optional<int> answerAtOnce;
  std::vector<QUrl> requested;
  std::vector<QNetworkRequest> requests;
  std::vector<QNetworkAccessManager::Operation> operations;
  std::vector<QPointer<FakeReply>> replies;

  void AnswerAll(int status) {
    for (const QPointer<FakeReply>& reply : replies) {
      if (reply != nullptr) reply->Answer(status);
    }
  }

 protected:
  QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice*) override {
    auto* reply = new FakeReply(operation, request, this);
    requested.push_back(request.url());
    requests.push_back(request);
    operations.push_back(operation);
    replies.emplace_back(reply);
    if (answerAtOnce) reply->Answer(*answerAtOnce);
    return reply;
  }
};
