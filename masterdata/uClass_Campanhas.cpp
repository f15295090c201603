/*
 * Keeps four campaign lists, opened empty by the constructor, and adds the cad_url_publicidade
 * column to camcad when it is reported missing; the icons path comes from the program folder and
 * ends with a slash.
 */
#include "masterdata/uClass_Campanhas.h"

#include <QDir>

#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

TClass_Campanhas::TClass_Campanhas(int canal, int numero)
    : TClass_Base(canal, QStringLiteral("TClass_Campanhas")),
      numero_(numero),
      pastaIcones_(QDir(Host_PastaPrograma()).filePath(QStringLiteral("icones")) + u'/') {
    for (Lista l :
         {Lista::Campanhas, Lista::Laboratorios, Lista::ProdutosAlternativos, Lista::ItensAlternativos})
        Free_CreateLista(l, false);
    Garante_UrlPublicidade();
}

void TClass_Campanhas::Garante_UrlPublicidade() {
    const QString tabela = QStringLiteral("camcad");
    const QString coluna = QStringLiteral("cad_url_publicidade");
    if (isFieldExists(tabela, coluna, 0)) return;
    // The alter runs only when the column is absent, so later instances skip it.
    Envia_SQL(QStringLiteral("alter table camcad add column cad_url_publicidade varchar(250)"));
    Exec_SQL(Canal(), EXEC_EXECUTAR);
    isFieldExists(tabela, coluna, 1);
}

// Each case hands its own member to the global helper of the same name with the flag unchanged.
void TClass_Campanhas::Free_CreateLista(Lista lista, bool somenteLiberar) {
    switch (lista) {
        case Lista::Campanhas:
            ::Free_CreateLista(campanhas_, somenteLiberar);
            break;
        case Lista::Laboratorios:
            ::Free_CreateLista(laboratorios_, somenteLiberar);
            break;
        case Lista::ProdutosAlternativos:
            ::Free_CreateLista(produtos_, somenteLiberar);
            break;
        case Lista::ItensAlternativos:
            ::Free_CreateLista(itens_, somenteLiberar);
            break;
    }
}
