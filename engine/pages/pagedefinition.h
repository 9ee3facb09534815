#pragma once

// Building a page's element tree from its definition text and writing a tree back as text.
// Definitions are looked up as <page name>.txt in DefinitionDirectory() (see definitiontext.h
// for the text form itself).

#include "engine/pages/definitiontext.h"
#include "engine/pages/elements.h"

#include <functional>
#include <memory>

using ComponentFactory = std::function<std::unique_ptr<TComponent>()>;

// The classes the reader creates by name. The element classes and TKLVEdit are registered from
// the start; further classes (report links) can be added.
void RegisterComponentClass(const QString &className, ComponentFactory factory);
bool IsComponentClassRegistered(const QString &className);
std::unique_ptr<TComponent> CreateComponent(const QString &className);

// Builds the tree: the top object is the page (class "T" + its name); every other object is
// created by class name with its construction defaults, placed under its parent, given its
// properties in the order written; event properties must name one of handlers. After the whole
// tree is read every object gets its after-load step. Nothing is returned on an error.
std::unique_ptr<TPageForm> ReadPageDefinition(const DefinitionObject &definition,
                                              const QStringList &handlers, DefinitionError *error);
std::unique_ptr<TPageForm> ReadPageDefinitionText(const QByteArray &bytes,
                                                  const QStringList &handlers,
                                                  DefinitionError *error);

// The page in its current state as a definition: properties as the writer puts them out
// (definitiontext.h), children in their order.
DefinitionObject PageDefinitionTree(const TComponent &component);
QString PageDefinitionString(const TPageForm &page);
QByteArray PageDefinitionBytes(const TPageForm &page);

// The field-click handler a page binds to its fields ("p1Click"), empty for PIT2Kb.
QString PageClickHandler(const QString &pageName);
// Every handler name a page offers to its definition.
QStringList PageHandlerNames(const QString &pageName);

// FISKALO_DEFINITIONS when set, else the "definitions" folder of the program folder when it
// exists, else the project's data/definitions.
QString DefinitionDirectory();
QString DefinitionPath(const QString &pageName);
// Reads the page's definition file with the page's handlers; the error names the file.
std::unique_ptr<TPageForm> LoadPage(const QString &pageName, DefinitionError *error);
