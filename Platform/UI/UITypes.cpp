/*
 * Ties each UI component class to the string that data files name it by, then has UIActions
 * register the platform's actions. The string is separate from the C++ name, so a class can be
 * renamed freely while its string stays, but changing a string breaks the data that uses it.
 */
#include "Platform/UI/UITypes.h"

#include "Platform/Assets/TypeRegistry.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/CanvasGroup.h"
#include "Platform/UI/HorizontalLayoutGroup.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/Text.h"
#include "Platform/UI/UIActions.h"
#include "Platform/UI/UILineGraph.h"
#include "Platform/UI/VerticalLayoutGroup.h"

namespace zarvel {

void RegisterUITypes() {
    TypeRegistry::RegisterComponent<Canvas>("Canvas");
    TypeRegistry::RegisterComponent<RectTransform>("RectTransform");
    TypeRegistry::RegisterComponent<Image>("Image");
    TypeRegistry::RegisterComponent<Text>("Text");
    TypeRegistry::RegisterComponent<UILineGraph>("UILineGraph");
    TypeRegistry::RegisterComponent<Button>("Button");
    TypeRegistry::RegisterComponent<CanvasGroup>("CanvasGroup");
    TypeRegistry::RegisterComponent<VerticalLayoutGroup>("VerticalLayoutGroup");
    TypeRegistry::RegisterComponent<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    UIActions::RegisterPlatformActions();
}

}  // namespace zarvel
