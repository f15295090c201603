#pragma once
// The item's CFOP box of the tax rules, without a window, for the tests that drive those rules.

#include <QStringList>

#include "transfer_screen/TributacaoItemTela.h"

namespace mrqtest {

// A CFOP box without a window.
class CaixaCFOPTeste final : public TCaixaCFOP {
public:
    QStringList itens;
    int selecionado = -1;
    bool disponivel = true;
    bool oculta = false;
    int onChange = 0;

    void Limpar() override {
        itens.clear();
        selecionado = -1;
    }
    void Adicionar(const QString& texto) override { itens << texto; }
    int Qtde() const override { return static_cast<int>(itens.size()); }
    QString Texto(int i) const override { return itens.value(i); }
    int Selecionado() const override { return selecionado; }
    void Selecionar(int i) override { selecionado = i; }
    void RodarOnChange() override { ++onChange; }
    bool Disponivel() const override { return disponivel; }
    bool Oculta() const override { return oculta; }
};

}  // namespace mrqtest
