# The Qt side of the platform layer: the main run loop and how the process ends while it runs, the
# camera, the pasteboard and the loader of the codes module (CodesModule.cpp is the module itself,
# built apart).
norvanta_app_files(
  SOURCES
    CameraFrameSource.cpp
    CameraFrameSource.h
    CameraNotificationCenter.cpp
    CameraNotificationCenter.h
    CameraPreview.cpp
    CameraPreview.h
    CameraQRDecoder.cpp
    CameraQRDecoder.h
    CameraQRScanner.cpp
    CameraQRScanner.h
    CodesModule.h
    CodesOnDemand.cpp
    CodesOnDemand.h
    Pasteboard.cpp
    Pasteboard.h
    ProcessEndGuard.cpp
    ProcessEndGuard.h
    QtMainRunLoop.cpp
    QtMainRunLoop.h
)
