#pragma once
// The 40-column receipt written on the print engine's page model.

#include <cstdint>

#include "framework/Currency.h"
#include "transfer_screen/ReciboNota.h"

class TDKPrinter;

// Writes the receipt on the printer's pages; its own line counter breaks the pages.
class TReciboNota {
public:
    TReciboNota(TDKPrinter& impressora, int linhasPagina);

    // Starts the report and writes the whole receipt.
    void Gerar(const TDadosRecibo& dados);
    // Adds n to the line counter; past the page length it starts a new page at line 1.
    void Avancar_LinhaRelatorio(int n);
    int Linha() const { return linha_; }

private:
    void Escrever(int coluna, const QString& texto);
    void Cabecalho(const TDadosRecibo& d);
    void Partes(const TDadosRecibo& d);
    void Vendedor(const TDadosRecibo& d);
    Currency Itens(const TDadosRecibo& d);
    void Totais(const TDadosRecibo& d, Currency total);

    TDKPrinter& impressora_;
    int linhasPagina_;
    std::uint8_t linha_ = 0;
};
