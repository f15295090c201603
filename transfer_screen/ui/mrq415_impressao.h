#pragma once
// Printing after a posting over the form (mrq415_impressao.cpp, mrq415_silo.cpp): the note printer,
// the M1 note, the D1 receipt and the document silo's pending note.
#include <cstdint>

class QObject;
class TEstadoLancamento;
struct TConfigTela;
struct TControlesBotoes;
struct TControlesCabecalho;
struct TControlesPartes;
struct TDadosRecibo;
struct TDocumentoImpresso;
struct TObjetosLongosTela;
struct TReg_ParametrosModulo;

// What the printing area asks of the form.
class TFormaImpressao {
public:
    virtual int Get_IndexTipoNota() const = 0;
    virtual const TDocumentoImpresso& DocumentoLancado() const = 0;

protected:
    ~TFormaImpressao() = default;
};

class TImpressaoTela {
public:
    TImpressaoTela(TFormaImpressao& forma, const QObject& tela, const TEstadoLancamento& estado,
                   const TControlesCabecalho& cabecalho, const TControlesPartes& paginas,
                   const TControlesBotoes& botoes, TConfigTela& config,
                   const TReg_ParametrosModulo& parametros, TObjetosLongosTela& objetos)
        : forma_(forma),
          tela_(tela),
          estado_(estado),
          cabecalho_(cabecalho),
          paginas_(paginas),
          botoes_(botoes),
          config_(config),
          parametros_(parametros),
          objetos_(objetos) {}

    // After the commit: the silo's pending kind of the note (3 for an authorised NF-e of a transfer
    // while the branch's silo is on); with one, the NF-e record is read for the silo and the NF-e is
    // not mailed by the screen.
    std::uint8_t Pendencia_Silo();
    void EnviarPendencia();
    void Configurar_Impressora();
    void Imprimir_NotaM1();
    void Imprimir_ReciboD1();
    // One run of the receipt report (DKRelatorio's generation).
    void Gerar_Recibo();
    TDadosRecibo Dados_Recibo() const;

private:
    TFormaImpressao& forma_;
    const QObject& tela_;
    const TEstadoLancamento& estado_;
    const TControlesCabecalho& cabecalho_;
    const TControlesPartes& paginas_;
    const TControlesBotoes& botoes_;
    TConfigTela& config_;
    const TReg_ParametrosModulo& parametros_;
    TObjetosLongosTela& objetos_;
    // A receipt run that failed stops the copies after it.
    bool reciboFalhou_ = false;
};
