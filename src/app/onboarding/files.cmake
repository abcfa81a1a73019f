# The first run: the role choice and the region choice.
norvanta_app_files(
  SOURCES
    CountrySelectionViewModel.cpp
    CountrySelectionViewModel.h
    RegionCardModel.cpp
    RegionCardModel.h
    RoleCardModel.cpp
    RoleCardModel.h
    RoleSelectionViewModel.cpp
    RoleSelectionViewModel.h
  QML
    CountrySelectionView.qml
    RegionCard.qml
    RoleCard.qml
    RoleChoiceContent.qml
    RoleSelectionView.qml
)
