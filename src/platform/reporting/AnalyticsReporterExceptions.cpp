// Uncaught C++ exceptions: a terminate handler that writes the exception as a fatal hit into
// the reporter's queue, then hands over to the handler that was there before (which ends the
// process, normally through abort and the crash reporter's signal handler).

#include "platform/reporting/AnalyticsReporter.h"

#include "platform/reporting/MeasurementProtocol.h"

#include <atomic>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <typeinfo>

#include <cxxabi.h>

namespace platform::reporting {

namespace {

std::atomic<AnalyticsReporter*> reportingReporter { nullptr };
std::terminate_handler previousHandler = nullptr;
std::once_flag installOnce;

QString typeName(const std::type_info* type)
{
    if (!type)
        return QStringLiteral("unknown exception");
    int status = 0;
    char* demangled = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    const QString name = QString::fromUtf8(status == 0 && demangled ? demangled : type->name());
    std::free(demangled);
    return name;
}

// "<type>: <what>" for a standard exception, the type alone for anything else.
QString describeCurrentException()
{
    const std::exception_ptr current = std::current_exception();
    if (!current)
        return QStringLiteral("terminate called without an active exception");
    const QString type = typeName(abi::__cxa_current_exception_type());
    try {
        std::rethrow_exception(current);
    } catch (const std::exception& exception) {
        return type + QStringLiteral(": ") + QString::fromUtf8(exception.what());
    } catch (...) {
        return type;
    }
}

[[noreturn]] void onTerminate()
{
    if (AnalyticsReporter* reporter = reportingReporter.exchange(nullptr)) {
        try {
            reporter->recordFatalException(describeCurrentException());
        } catch (...) {
            // Nothing more can be done for the report; the process ends either way.
        }
    }
    if (previousHandler)
        previousHandler();
    std::abort();
}

} // namespace

void AnalyticsReporter::setTrackUncaughtExceptions(bool track)
{
    trackUncaughtExceptions_ = track;
    if (track) {
        std::call_once(installOnce, [] { previousHandler = std::set_terminate(onTerminate); });
        reportingReporter.store(this);
    } else {
        AnalyticsReporter* self = this;
        reportingReporter.compare_exchange_strong(self, nullptr);
    }
}

} // namespace platform::reporting
