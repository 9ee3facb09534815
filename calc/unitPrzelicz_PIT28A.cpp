#include "unitPrzelicz_PIT28A.h"

#include "forms/fieldvalues.h"
#include "rules/messagelist.h"

void Przelicz_PIT28A(const QString &instanceName)
{
    SetBiezacaSekcja(instanceName);
    ResetMessageList();
}
