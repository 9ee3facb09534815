/*
 * Turns definition text into a live page tree and a page tree back into text. On the way in, the
 * bytes are parsed into DefinitionObject nodes, a recursive reader creates each component through
 * a table of factories, and a last pass ends the loading state from the leaves up. On the way out,
 * the component tree is copied into the same node type and handed to the writer. LoadPage joins
 * the pieces: it finds the file, gathers the handler names that event properties may use, and adds
 * the path to errors.
 */
#include "engine/pages/pagedefinition.h"

#include "engine/forms/pagebehaviour.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// Lookup ignores case because insertion here and in RegisterComponentClass, like the searches,
// lower-cases the name first. A new path into the table has to do the same or its entries will not
// be found.
struct Registry
{
    QHash<QString, ComponentFactory> factories; // keyed by lower-case class name

    Registry()
    {
        add<TKLVBand>(u"TKLVBand");
        add<TKLVControl>(u"TKLVControl");
        add<TKLVLabel>(u"TKLVLabel");
        add<TKLVField>(u"TKLVField");
        add<TKLVEditField>(u"TKLVEditField");
        add<TKLVSysField>(u"TKLVSysField");
        add<TKLVShape>(u"TKLVShape");
        add<TKLVImage>(u"TKLVImage");
        add<TKLVReport>(u"TKLVReport");
        // The name in definitions differs from the C++ type here: "TKLVEdit" creates a
        // TKLVEditDefinition.
        add<TKLVEditDefinition>(u"TKLVEdit");
    }

    template<typename T>
    void add(QStringView name)
    {
        factories.insert(name.toString().toLower(), [] { return std::make_unique<T>(); });
    }
};

Registry &registry()
{
    // Built on first call, so a class can be registered from another file's static initialiser
    // without depending on initialisation order.
    static Registry instance;
    return instance;
}

// Walks the definition depth first and stops at the first error. Its methods return false once
// fail() has recorded the line and message, and the callers pass that false straight up.
class TreeReader
{
public:
    TreeReader(const QStringList &handlers, DefinitionError *error)
        : m_handlers(handlers), m_error(error)
    { }

    // Returns false in every case so that callers can write "return fail(...)". The error pointer
    // may be null, and then only the result tells of the failure.
    bool fail(int line, const QString &message)
    {
        if (m_error) {
            m_error->line = line;
            m_error->message = message;
        }
        return false;
    }

    bool readProperties(TComponent &component, const DefinitionObject &definition)
    {
        for (const DefinitionProperty &property : definition.properties) {
            // An event property gets two extra checks, an identifier as value and a known handler
            // name in any case, and then still goes through setProperty like the others.
            if (isEventName(property.name)) {
                if (property.value.kind != DefinitionValue::Kind::Identifier)
                    return fail(property.line,
                                u"Error reading %1.%2: Invalid property value"_s.arg(
                                    definition.name, property.name));
                if (!m_handlers.contains(property.value.text, Qt::CaseInsensitive))
                    return fail(property.line,
                                u"Error reading %1.%2: Method %3 not found"_s.arg(
                                    definition.name, property.name, property.value.text));
            }
            QString message;
            if (!component.setProperty(property.name, property.value, &message))
                return fail(
                    property.line,
                    u"Error reading %1.%2: %3"_s.arg(definition.name, property.name, message));
        }
        return true;
    }

    // The order matters: the loading flag is set before any property arrives, the parent is
    // checked while the component is still owned here, and a component's own properties are read
    // before its children are created.
    bool readChildren(TComponent &parent, const DefinitionObject &definition)
    {
        for (const DefinitionObject &child : definition.children) {
            std::unique_ptr<TComponent> component = CreateComponent(child.className);
            if (!component)
                return fail(child.line, u"Class %1 not found"_s.arg(child.className));
            component->Name = child.name;
            component->setLoading(true);
            QString message;
            if (!component->acceptsParent(&parent, &message))
                return fail(child.line, message);
            // Ownership moves to the parent here, so the raw pointer is valid only as long as the
            // parent keeps the child. If a later step fails, the half-built child goes away with
            // the page.
            TComponent *placed = parent.addChild(std::move(component));
            if (!readProperties(*placed, child) || !readChildren(*placed, child))
                return false;
        }
        return true;
    }

private:
    QStringList m_handlers;
    DefinitionError *m_error;
};

// Children finish before their parent, so a component's loaded() can count on its whole subtree
// being loaded. Its own flag is cleared just before that call.
void finishLoading(TComponent &component)
{
    for (const auto &child : component.children())
        finishLoading(*child);
    component.setLoading(false);
    component.loaded();
}

} // namespace

void RegisterComponentClass(const QString &className, ComponentFactory factory)
{
    // Insert replaces an existing entry, so registering a built-in name again overrides that class
    // for later reads.
    registry().factories.insert(className.toLower(), std::move(factory));
}

bool IsComponentClassRegistered(const QString &className)
{
    return registry().factories.contains(className.toLower());
}

std::unique_ptr<TComponent> CreateComponent(const QString &className)
{
    // An unknown name gives null, which the reader turns into its "not found" error.
    const auto it = registry().factories.constFind(className.toLower());
    if (it == registry().factories.constEnd())
        return nullptr;
    return (*it)();
}

std::unique_ptr<TPageForm> ReadPageDefinition(const DefinitionObject &definition,
                                              const QStringList &handlers, DefinitionError *error)
{
    TreeReader reader(handlers, error);
    // A page named "PIT37c" must have the class "TPIT37c", in any case; the page class itself is
    // never looked up in the registry.
    if (definition.className.compare(u'T' + definition.name, Qt::CaseInsensitive) != 0) {
        reader.fail(definition.line, u"Class %1 not found"_s.arg(definition.className));
        return nullptr;
    }
    auto page = std::make_unique<TPageForm>(definition.className);
    page->Name = definition.name;
    page->setLoading(true);
    // Returning here destroys the partly built page with all its children, and loaded() has run on
    // none of them.
    if (!reader.readProperties(*page, definition) || !reader.readChildren(*page, definition))
        return nullptr;
    finishLoading(*page);
    return page;
}

std::unique_ptr<TPageForm>
ReadPageDefinitionText(const QByteArray &bytes, const QStringList &handlers, DefinitionError *error)
{
    const std::optional<DefinitionObject> tree = ParseDefinitionText(bytes, error);
    if (!tree)
        return nullptr;
    return ReadPageDefinition(*tree, handlers, error);
}

// Recurses through the children in order, so the result mirrors the tree. It accepts any
// component, not just a page, and can describe a subtree.
DefinitionObject PageDefinitionTree(const TComponent &component)
{
    DefinitionObject object;
    object.name = component.Name;
    object.className = component.className();
    component.writeProperties(object.properties);
    for (const auto &child : component.children())
        object.children.append(PageDefinitionTree(*child));
    return object;
}

QString PageDefinitionString(const TPageForm &page)
{
    return WriteDefinitionString(PageDefinitionTree(page));
}

QByteArray PageDefinitionBytes(const TPageForm &page)
{
    return WriteDefinitionText(PageDefinitionTree(page));
}

QString PageClickHandler(const QString &pageName)
{
    const PageBehaviour *row = FindPageBehaviour(pageName);
    return row ? QString::fromUtf16(row->clickHandler) : QString();
}

// Two names are always offered; the others depend on the page's behaviour row, its name and its
// click handler. A definition that names a handler outside this list fails to load, so a new
// handler must be added here too.
QStringList PageHandlerNames(const QString &pageName)
{
    QStringList names{u"FormActivate"_s, u"FormClose"_s};
    const PageBehaviour *row = FindPageBehaviour(pageName);
    if (row && row->deactivates)
        names << u"FormDeactivate"_s;
    if (pageName == u"PIT37c"_s)
        names << u"FormCreate"_s;
    const QString click = PageClickHandler(pageName);
    // The three Ed1 handlers come only together with a click handler.
    if (!click.isEmpty())
        names << click << u"Ed1Exit"_s << u"Ed1KeyDown"_s << u"Ed1KeyPress"_s;
    return names;
}

QString DefinitionDirectory()
{
    const QString fromEnvironment = qEnvironmentVariable("FISKALO_DEFINITIONS");
    // A set variable wins even if its folder does not exist; a relative value is resolved against
    // the current directory.
    if (!fromEnvironment.isEmpty())
        return QDir(fromEnvironment).absolutePath();
    // applicationDirPath() needs an application object, so without one this step is skipped.
    if (QCoreApplication::instance()) {
        const QString beside = QCoreApplication::applicationDirPath() + u"/definitions"_s;
        if (QDir(beside).exists())
            return beside;
    }
    return QStringLiteral(FISKALO_DEFINITIONS_DIR);
}

QString DefinitionPath(const QString &pageName)
{
    return DefinitionDirectory() + u'/' + pageName + u".txt"_s;
}

std::unique_ptr<TPageForm> LoadPage(const QString &pageName, DefinitionError *error)
{
    const QString path = DefinitionPath(pageName);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) {
            error->line = 0;
            error->message = u"%1: %2"_s.arg(path, file.errorString());
        }
        return nullptr;
    }
    // A local error lets the path be put in front of the message, and the caller may still pass
    // null. The line number is copied over unchanged.
    DefinitionError own;
    auto page = ReadPageDefinitionText(file.readAll(), PageHandlerNames(pageName), &own);
    if (!page && error) {
        *error = own;
        error->message = u"%1: %2"_s.arg(path, own.toString());
    }
    return page;
}
