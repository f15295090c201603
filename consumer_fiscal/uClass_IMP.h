#pragma once
// The bridge to the maker's printing library ("QuorIMP001.dll" ... in the program folder, the .so of
// that name here), which drives the terminal's thermal receipt printer. The module never formats a
// receipt: it names a stored document (an NFC-e of nfcelct, a S@T coupon of satlct) in a command
// text and the library prints it; its answer "QuorIMPResultado_Str" is "" when it printed. Every
// exchange may be traced to "exportacao/debugIMP<hh_mm_ss>.txt" of the program folder.

#include <QString>
#include <QStringList>
#include <cstdint>

#include "framework/BibliotecaDinamica.h"
#include "framework/Currency.h"

struct TReg_ChaveNotaTipo;

// The library's last answer, kept for the whole process (the print commands read it back).
const QString& UltimaRespostaIMP();

class TClass_IMP {
public:
    // Stores the settings; nothing is loaded yet. `tipoComunicacao` is 0 for a printer at a network
    // address, 1 for one on a local port.
    TClass_IMP(int numeroDll, bool trace, int tipoComunicacao, const QString& endereco, const QString& porta);
    // Closes the maker's driver unless the host owns the library (Free).
    virtual ~TClass_IMP();
    TClass_IMP(const TClass_IMP&) = delete;
    TClass_IMP& operator=(const TClass_IMP&) = delete;

    // Loads the library and opens the maker's driver; true when a library is held. A missing file
    // is told to the user and answers false; a library that cannot be loaded, lacks its entry or
    // whose driver refuses raises Exception.
    bool LoadDLL(bool forcar);
    // One exchange: the command (with the terminal's pair appended) in, the library's answer out.
    void QuorFormatTx(const QString& comando, QString& resposta);
    // The library's answer as text, released through the library.
    void QuorLiberar_PChar(char* retorno, QString& texto);
    static QString Alinha_Str(const QString& texto, int largura, bool padDireita);

    void ImprimirDANFE(QString& resultado, const TReg_ChaveNotaTipo& chave, bool somenteVinculados,
                       bool somenteDesdobra, Currency valorTotal);
    void ImprimirExtrato(QString& resultado, const TReg_ChaveNotaTipo& chave, std::uint8_t tipoExtrato,
                         bool homologacao, bool reimpressao);

    int NumeroDll() const { return numeroDll_; }
    const QString& Porta() const { return porta_; }
    const QString& Endereco() const { return endereco_; }
    int TipoComunicacao() const { return tipoComunicacao_; }
    bool isDLLLoaded() const { return carregada_; }
    const QString& CaminhoDll() const { return caminhoDll_; }
    const QString& Comando() const { return comando_; }
    const QString& ArquivoTrace() const { return arquivoTrace_; }

    // The file name of a library number: "QuorIMP" + the number in three digits + ".dll".
    static QString NomeDll(int numeroDll);
    // Value of the terminal's pair that closes every command.
    static const QString kTerminal;

private:
    // Host parameter 263 "1" with a positive 246: the host loaded the library and keeps it.
    static bool BibliotecaDoHost();
    QString Resultado(const QString& comando);

    int numeroDll_;
    QString porta_;
    QString endereco_;
    int tipoComunicacao_;
    TBibliotecaDinamica biblioteca_;
    QString caminhoDll_;
    QString comando_;
    bool carregada_ = false;
    bool trace_;
    QStringList linhasTrace_;
    QString arquivoTrace_;
};
