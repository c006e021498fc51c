#pragma once
// Entity classes by name. Every entity class has one static ClassDesc that
// registers itself while static objects are constructed; start-up then resolves
// the base-class links once (EntityClassRegistry::RelinkHierarchy), after which
// ClassDesc::IsA answers whether one class derives from another.
//
// The registry does not depend on the order in which static objects of
// different files are constructed: its list lives in a function-local static
// that the first registration creates, and base classes are found by name only
// when the hierarchy is relinked. The whole entity class tree is declared here
// from the start; a class whose code is linked in replaces its declaration with
// its own descriptor, which brings the factory.
class EntityBase;
struct ClassList;

// Creates a new instance of one class, not yet linked to any world.
class EntityFactory {
public:
    virtual ~EntityFactory() = default;
    virtual EntityBase* Create() const = 0;
};

template <class T> class EntityFactoryOf : public EntityFactory {
public:
    EntityBase* Create() const override { return new T(); }
};

class ClassDesc {
public:
    // Registers the descriptor. name and superName must outlive it (literals);
    // a null superName is the root's "".
    ClassDesc(const char* name, const char* superName, const EntityFactory* factory);
    ~ClassDesc();
    ClassDesc(const ClassDesc&) = delete;
    ClassDesc& operator=(const ClassDesc&) = delete;

    const char* Name() const { return m_Name; }
    const char* SuperName() const { return m_SuperName; }
    const EntityFactory* Factory() const { return m_pFactory; }
    // Null before RelinkHierarchy, for the root and for an unknown base.
    const ClassDesc* Super() const { return m_pSuper; }
    const ClassDesc* Next() const { return m_pNext; }

    // True when other is this class or one of its (linked) bases; false for null.
    bool IsA(const ClassDesc* other) const;

private:
    friend class EntityClassRegistry;
    struct DeclarationTag {};
    // A declaration of the class tree: linked by the registry itself.
    ClassDesc(DeclarationTag, const char* name, const char* superName);

    const char* m_Name;
    const char* m_SuperName;
    const EntityFactory* m_pFactory;
    ClassDesc* m_pSuper = nullptr;
    ClassDesc* m_pNext = nullptr;
    bool m_bDeclaration = false;
};

class EntityClassRegistry {
public:
    // The registry object lives from start-up to shutdown and publishes itself.
    EntityClassRegistry();
    ~EntityClassRegistry();
    EntityClassRegistry(const EntityClassRegistry&) = delete;
    EntityClassRegistry& operator=(const EntityClassRegistry&) = delete;
    static EntityClassRegistry* Get();

    // Puts desc at the head of the list. A descriptor with the name of a declared
    // class takes the declaration's place.
    static void Register(ClassDesc* desc);
    // Takes desc out of the list (a descriptor that goes away); a declaration it
    // had replaced comes back, and links to it are cleared.
    static void Unregister(ClassDesc* desc);
    // First descriptor from the head whose name matches ignoring case; null for a
    // null or unknown name.
    static const ClassDesc* FindByName(const char* name);
    // The list head, for walking every class with ClassDesc::Next.
    static const ClassDesc* GetFirst();
    // A new entity from the descriptor's factory; null with a warning when the
    // class has no factory linked in.
    static EntityBase* Create(const ClassDesc* desc);
    // Deletes the entity through its virtual destructor; nothing for null. A
    // template so that the entity type is complete where it is called.
    template <class T> static void Destroy(T* entity) { delete entity; }
    // Resolves every descriptor's base by name and logs the tree.
    static void RelinkHierarchy();

private:
    static ClassList& GetList();
    static bool Unlink(ClassList& list, ClassDesc* desc);
};
