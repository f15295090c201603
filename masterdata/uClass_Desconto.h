#pragma once
// The products linked to a main product (estlig), as the discount context of a product reads
// them; and the laboratory object, of which only construction and clearing are used here.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

#include "framework/ListaRegistros.h"
#include "framework/uClass_Base.h"
#include "masterdata/uClass_CNPJ_CPF.h"
#include "masterdata/uClass_ListaPromoTabloide.h"

class TClass_Desconto : public TClass_Base {
public:
    // Channel 5 belongs to the product search: refused.
    TClass_Desconto(int canal, const TReg_ParametrosModulo& parametros);

    // The product first, then the products linked to it.
    void Get_Produto_Vinculado(const QString& produto, QStringList& lista, QString& status);
    // True when a row links the product to another main product (read on channel 5).
    bool IsDependente(std::int32_t produto, std::int32_t& principal);

    // The record lists of the discount context, kinds 0 to 3 (0 and 1 exist from creation), and
    // the linked-products list: freed with their entries and re-created unless only freed.
    static constexpr int kQtdeListas = 4;
    void Free_CreatePtr(bool somenteLiberar, int tipo);
    void Free_CreatePtr_Ligados(bool somenteLiberar);
    const ListaRegistros<QString>& Lista(int tipo) const;
    const ListaRegistros<QString>& Ligados() const { return ligados_; }
    TClass_ListaPromoTabloide& ListaPromo() { return *listaPromo_; }

private:
    TReg_ParametrosModulo parametros_;
    ListaRegistros<QString> listas_[kQtdeListas];
    ListaRegistros<QString> ligados_;
    std::unique_ptr<TClass_ListaPromoTabloide> listaPromo_;
};

struct TReg_Laboratorio {
    QString Codigo = QStringLiteral("-1");
    QString Nome;
    QString CNPJ;
    std::int32_t Situacao = 0;
};

class TClass_Laboratorio : public TClass_Base {
public:
    // On channel 5 it warns and goes on.
    explicit TClass_Laboratorio(int canal);
    void Limpa_Registro();
    const TReg_Laboratorio& Registro() const { return reg_; }
    bool Limpo() const { return limpo_; }
    void Free_CreatePtr(bool somenteLiberar);
    const ListaRegistros<TReg_Laboratorio>& Lista() const { return lista_; }

private:
    TClass_CNPJ_CPF cnpj_;
    ListaRegistros<TReg_Laboratorio> lista_;
    TReg_Laboratorio reg_;
    QString ultimoCodigo_;
    bool naoLido_ = false;
    bool limpo_ = false;
};
