#pragma once
// Holder of the campaign data of the product view: the campaign, laboratory and alternative-product
// lists (filled outside this module), the folder of the campaign pictures, and the guarantee that
// camcad has its advertising-URL column.

#include <QString>
#include <vector>

#include "framework/ListaRegistros.h"
#include "framework/uClass_Base.h"

struct TRec_ItemAlternativo {
    QString Codigo;
};

struct TRec_ProdutoAlternativo {
    QString Codigo;
    std::vector<TRec_ItemAlternativo> Itens;
};

struct TRec_Laboratorio {
    QString Codigo;
    std::vector<TRec_ProdutoAlternativo> Produtos;
};

struct TRec_Campanha {
    QString Codigo;
    std::vector<TRec_Laboratorio> Laboratorios;
};

class TClass_Campanhas : public TClass_Base {
public:
    enum class Lista { Campanhas, Laboratorios, ProdutosAlternativos, ItensAlternativos };

    // Adds camcad.cad_url_publicidade when the table lacks it; a failing ALTER raises out of here.
    TClass_Campanhas(int canal, int numero);

    // <program folder>/icones/
    QString Get_PastaIcones() const { return pastaIcones_; }
    void Free_CreateLista(Lista lista, bool somenteLiberar);

    ListaRegistros<TRec_Campanha>& Campanhas() { return campanhas_; }
    ListaRegistros<TRec_Laboratorio>& Laboratorios() { return laboratorios_; }
    ListaRegistros<TRec_ProdutoAlternativo>& ProdutosAlternativos() { return produtos_; }
    ListaRegistros<TRec_ItemAlternativo>& ItensAlternativos() { return itens_; }

private:
    void Garante_UrlPublicidade();

    int numero_;  // kept as given; nothing reads it
    QString pastaIcones_;
    ListaRegistros<TRec_Campanha> campanhas_;
    ListaRegistros<TRec_Laboratorio> laboratorios_;
    ListaRegistros<TRec_ProdutoAlternativo> produtos_;
    ListaRegistros<TRec_ItemAlternativo> itens_;
};
