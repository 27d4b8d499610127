/* Loads a VST3 module the way a Windows host starts to (LoadLibrary, InitDll, GetPluginFactory) and
   prints its factory's vendor and classes, one "category|name" line each; exit status 1 if any step
   fails. Built by MinGW in the Windows installer's test and run under Wine, against the installed
   bundle: the module's imports, its start-up and its factory, with no host or SDK needed.
     vst3_factory_probe.exe PATH_TO_MODULE */
#include <stdio.h>
#include <windows.h>

/* The SDK's PFactoryInfo and PClassInfo (pluginterfaces/base/ipluginbase.h). */
typedef struct
{
    char vendor[64];
    char url[256];
    char email[128];
    int flags;
} FactoryInfo;

typedef struct
{
    char cid[16];
    int cardinality;
    char category[32];
    char name[64];
} ClassInfo;

/* IPluginFactory's table of functions: FUnknown's three, then its own four. */
typedef struct Factory Factory;
typedef struct
{
    void* queryInterface;
    void* addRef;
    unsigned long (*release)(Factory*);
    int (*getFactoryInfo)(Factory*, FactoryInfo*);
    int (*countClasses)(Factory*);
    int (*getClassInfo)(Factory*, int, ClassInfo*);
    void* createInstance;
} FactoryFunctions;

struct Factory
{
    const FactoryFunctions* functions;
};

typedef int (*ModuleEntry)(void);
typedef Factory* (*GetFactory)(void);

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2)
    {
        fputs("usage: vst3_factory_probe.exe PATH_TO_MODULE\n", stderr);
        return 2;
    }
    HMODULE module = LoadLibraryW(argv[1]);
    if (module == NULL)
    {
        fprintf(stderr, "vst3_factory_probe: LoadLibrary failed, error %lu\n", GetLastError());
        return 1;
    }
    ModuleEntry initDll = (ModuleEntry) (void*) GetProcAddress(module, "InitDll");
    ModuleEntry exitDll = (ModuleEntry) (void*) GetProcAddress(module, "ExitDll");
    GetFactory getFactory = (GetFactory) (void*) GetProcAddress(module, "GetPluginFactory");
    if (getFactory == NULL || (initDll != NULL && !initDll()))
    {
        fputs("vst3_factory_probe: no GetPluginFactory, or InitDll refused\n", stderr);
        return 1;
    }
    Factory* factory = getFactory();
    FactoryInfo info;
    if (factory == NULL || factory->functions->getFactoryInfo(factory, &info) != 0)
    {
        fputs("vst3_factory_probe: no factory, or no factory information\n", stderr);
        return 1;
    }
    printf("vendor|%.64s\n", info.vendor);
    const int classes = factory->functions->countClasses(factory);
    for (int i = 0; i < classes; ++i)
    {
        ClassInfo classInfo;
        if (factory->functions->getClassInfo(factory, i, &classInfo) != 0)
        {
            fprintf(stderr, "vst3_factory_probe: no information on class %d\n", i);
            return 1;
        }
        printf("%.32s|%.64s\n", classInfo.category, classInfo.name);
    }
    factory->functions->release(factory);
    if (exitDll != NULL)
        exitDll();
    FreeLibrary(module);
    return 0;
}
