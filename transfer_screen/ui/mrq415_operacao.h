#pragma once
// The operation and the note type over the form (mrq415_operacao.cpp): the layout of each
// operation, its part, the homologation runs, the note type's certificate and series, and the CFOP
// kinds.
#include <QList>
#include <QPair>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class QWidget;
class TClass_Filial;
class TEstadoLancamento;
struct TAreasTela;
struct TConfigTela;
struct TControlesCabecalho;
struct TControlesItem;
struct TControlesPartes;
struct TReg_Acesso;
struct TReg_ParametrosModulo;

// What the operation area asks of the form.
class TFormaOperacao {
public:
    virtual void SetFinalidadePrograma(int operacao) = 0;
    virtual void Show_ViasImpressao(bool mostrar, bool focarBarra) = 0;
    virtual void Show_BoxCFOPItem(bool esconder) = 0;
    virtual void Set_Tipo_NotaLancar(int tipo) = 0;
    virtual int Get_IndexTipoNota() const = 0;
    virtual QString Get_SerieSelecionada() const = 0;
    virtual bool Pode_ChamarOutroPrograma() = 0;

protected:
    ~TFormaOperacao() = default;
};

// The form's layout as the operations move it: the controls below the check-box line with their
// saved tops, and the saved height.
struct TLayoutOperacao {
    QWidget& Tela;
    const QList<QPair<QWidget*, int>>& PosicoesSalvas;
    const int& AlturaSalva;
};

class TOperacaoTela {
public:
    TOperacaoTela(TFormaOperacao& forma, TAreasTela& areas, TLayoutOperacao layout, TEstadoLancamento& estado,
                  TControlesCabecalho& cabecalho, TControlesPartes& paginas, TControlesItem& linhaItem,
                  const TConfigTela& config, const TReg_ParametrosModulo& parametros,
                  const TReg_Acesso& acesso, const std::unique_ptr<TClass_Filial>& filial)
        : forma_(forma),
          a_(areas),
          layout_(layout),
          estado_(estado),
          cabecalho_(cabecalho),
          paginas_(paginas),
          linhaItem_(linhaItem),
          config_(config),
          parametros_(parametros),
          acesso_(acesso),
          filial_(filial) {}

    int GetFinalidadePrograma();
    void Limpar_CamposTag3(bool bloquear);
    void Ajustar_LayoutFinalidade(int operacao);
    void Show_CustoTransferencia();
    void Set_SerieSelecionada(const QString& serie);
    // Note type and series.
    void Carregar_Certificado();
    // False once the note type's certificate failed its check: "Processar" stays disabled.
    bool ProcessarHabilitado() const { return processarHabilitado_; }
    bool Has_TipoNota_Disponivel(int tipo) const;
    void BoxTipoNotaChange();
    bool Serie_HomologacaoNFe() const;
    // A new entry reads the series row again.
    void Esquecer_SerieHomologacao() { serieHomologacaoLida_.reset(); }
    QString Carregar_Series(bool mostrarMensagem);
    void Get_TipoCFOP_ByFinalidade(const QString& uf, std::uint8_t& tipo, QString& status) const;
    void Preparar_Homologacao(int operacao, bool& parar);
    void Aplicar_ParteOperacao(int operacao);
    void Focar_AposTroca(int operacao);
    void Mostrar_NaoDisponivel(const QString& funcao);

private:
    TFormaOperacao& forma_;
    TAreasTela& a_;
    TLayoutOperacao layout_;
    TEstadoLancamento& estado_;
    TControlesCabecalho& cabecalho_;
    TControlesPartes& paginas_;
    TControlesItem& linhaItem_;
    const TConfigTela& config_;
    const TReg_ParametrosModulo& parametros_;
    const TReg_Acesso& acesso_;
    const std::unique_ptr<TClass_Filial>& filial_;
    bool suprimeD1_ = false;
    bool processarHabilitado_ = true;
    // Whether the series read for this entry (unset: none yet) is of NF-e homologation.
    mutable std::optional<QString> serieHomologacaoLida_;
    mutable bool serieHomologacaoNFe_ = false;
};
