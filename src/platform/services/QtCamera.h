#pragma once

#include "platform/services/Camera.h"

namespace platform::services {

// The machine's cameras through Qt Multimedia. A camera whose device file cannot be read, or
// that Qt reports unavailable, cannot be opened. Pictures come from the image capture's
// decoded image (no file is written).
class QtCameraBackend : public CameraBackend {
public:
    std::vector<CaptureDevice> devices() override;
    std::unique_ptr<CameraStream> open(const CaptureDevice& device, const QSize& preferredSize) override;
};

} // namespace platform::services
