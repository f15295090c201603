#pragma once
// Fixed assets: a product of main group 15 has its asset record in patcad with its components
// (patcomp), vehicle data (patveic) and movement (patmov). Loads an asset whole, tells whether it
// was already posted on a note or holds stock, and marks it as kept outside the establishment.

#include <QDate>
#include <QList>
#include <QString>
#include <cstdint>

#include "framework/Currency.h"
#include "framework/uClass_Base.h"

struct TReg_PATCOMP {
    std::int32_t Codigo = 0;
    std::int32_t Seq = 0;
    QString Descricao;
    QString NumeroSerie;
};

struct TReg_PATVEIC {
    std::int32_t Codigo = 0;
    std::int32_t Tipo = -1;
    QString Placa;
    QString Chassi;
    QString Modelo;
    QString Marca;
    std::int64_t Renavam = 0;  // 11 digits do not fit 32 bits
    std::int32_t AnoFabricacao = 0;
    std::int32_t AnoModelo = 0;
    std::int32_t TipoCombustivel = -1;
};

struct TReg_PATMOV {
    std::int32_t Codigo = 0;
    std::int32_t TipoMov = -1;
    QString Destinatario;
    std::int32_t Nota = 0;
    QString Serie;
    QDate Data;
    QString Motivo;
    Currency Valor;
};

struct TReg_PATCAD {
    std::int32_t Codigo = 0;
    QString DescricaoDetalhada;
    std::int32_t CodLocalizacao = 0;
    std::int32_t Filial = 0;
    std::int32_t CodForn = 0;
    QString NumeroSerie;
    std::int32_t TipoBem = -1;
    QDate DataAquisicao;
    std::int32_t NotaAquisicao = 0;
    QString SerieAquisicao;
    Currency ValorAquisicao;
    QString Identificacao;
    Currency CreditoICMS;
    Currency CreditoCOFINS;
    Currency CreditoPIS;
    QList<TReg_PATCOMP> Componentes;
    TReg_PATVEIC Veiculo;
    TReg_PATMOV Movimento;
    bool JaLancado = false;
    bool TemEstoque = false;
    bool NotaLancada = false;
    bool BaixaRealizada = false;
    bool ForaEstabelecimento = false;
    std::int32_t Classificacao = 0;
    std::int32_t VidaUtil = 0;
    QString FuncaoBem;
};

void Init_Reg_PATCAD(TReg_PATCAD& r);
void Init_Reg_PATVEIC(TReg_PATVEIC& r);
void Init_Reg_PATMOV(TReg_PATMOV& r);

class TClass_Patrimonio : public TClass_Base {
public:
    explicit TClass_Patrimonio(int canal);

    void Consultar_PATCAD(const QString& codigo, QString& status);
    void Get_Reg_PATCAD(TReg_PATCAD& registro) const { registro = registro_; }
    void Limpa_Registro() { Init_Reg_PATCAD(registro_); }

    void CarregaLista_PATCOMP(const QString& codigo, QString& status);
    void Consultar_PATVEIC(const QString& codigo, QString& status);
    void Consultar_PATMOV(const QString& codigo, QString& status);

    // On a non-cancelled entry note while some branch holds stock, on a non-cancelled customer
    // return while some branch holds stock, or on any non-cancelled transfer note.
    bool isPatrimonioAlreadyLancado(const QString& codigo);
    bool hasQtdeLancada(const QString& codigo);

    // Each write queues a pendency of the KV7 integration for the asset.
    void Gravar_PATMOV(const TReg_PATMOV& movimento, QString& status);
    void Excluir_PATMOV(const QString& codigo, QString& status);
    // An empty code changes nothing.
    void Transferir_Patrimonio(const QString& codigo, const QString& filial, QString& status);
    void SetItemForaEstabalecimento(std::int32_t codigo, bool fora, QString& status);
    // "" when the logged user may handle fixed assets (host parameter 181 not "0").
    static void CanUseImobilizado(QString& status);

private:
    static void Pendencia(const QString& codigo, QString& status);
    // True when the statement already sent finds a non-cancelled note; with the stock test, only
    // while some branch holds stock of the asset.
    bool AchouNotaValida(const QString& codigo, bool testaEstoque);

    TReg_PATCAD registro_;
};
