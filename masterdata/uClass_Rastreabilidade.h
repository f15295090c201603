#pragma once
// Change trail of watched master-data fields (a customer's name, city, CPF/CNPJ, address ...):
// one row of scfrastro per change, with the new information, the moment of the change and the
// date since which the previous information had been valid. The trail covers the whole chain.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>

#include "framework/uClass_Base.h"

struct TReg_Rastro {
    std::int32_t Filial = 0;
    std::uint8_t TipoRastro = 0;  // 0 customers, 1 products (description, presentation), 2, 3
    std::uint8_t Campo = 0;       // 0 name ... 7 neighbourhood, 8 description, 9 presentation
    QString Chave;                // code of the changed record
    QDateTime DataHora;
    QString Informacao;
};

class TClass_Rastreabilidade : public TClass_Base {
public:
    explicit TClass_Rastreabilidade(int canal);

    void InserirRastro(TReg_Rastro rastro, QString& status);
    QDate GetDataInicioInfo(const TReg_Rastro& rastro);
    static void Valida_CampoTipo(std::uint8_t tipo, std::uint8_t campo, QString& mensagem);
    static int GetNumTipoRastro(std::uint8_t tipo);
    static int GetNumCampoRastro(std::uint8_t campo);
    // "0001.0003" for kind 0 and field 2.
    static QString Get_TipoCampo(std::uint8_t tipo, std::uint8_t campo);
    static int Get_SegundosDoDia(const QDateTime& dataHora);
    bool Has_DataInicio();
    static void Incrementa_Sequencia(QString& sequencia);
    static bool isRastroPorFilial(std::uint8_t) { return false; }

private:
    QString Gera_Sequencia();

    std::int32_t filial_ = 0;
    QString ultimaSequencia_;
    int hasDataInicio_ = -1;  // unknown until asked
};
