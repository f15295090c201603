-- S@T: the branch's parameters, the command queue that the S@T service answers, and the coupon
-- of a note (its key columns and the KV7 NSU are created with the integration tables).

-- S@T parameters of a branch; the environment and the e-mail password are stored enciphered.
create table if not exists satpar (
  par_fg int not null,
  par_versao_layout tinyint not null default 0,
  par_codigo_ativacao varchar(255) not null default '',
  par_ambiente varchar(255) not null default '',
  par_assinatura_ac text null,
  par_tipo_certificado tinyint not null default 0,
  par_servidor_email varchar(255) not null default '',
  par_porta_email int not null default 25,
  par_tipo_conexao_email tinyint not null default 0,
  par_usuario_email varchar(255) not null default '',
  par_senha_email varchar(255) not null default '',
  par_assunto_email varchar(255) not null default '',
  par_mensagem_email text null,
  par_chave_acesso_validador text null,
  primary key (par_fg)
) engine=InnoDB default charset=latin1;

-- Commands for the S@T service: queued with status 0, answered in the same row with status 3.
create table if not exists satcmd (
  cmd_id int not null auto_increment,
  cmd_terminal text null,
  cmd_id_sat int not null default 0,
  cmd_operacao tinyint not null default 0,
  cmd_dados_envio text null,
  cmd_dados_retorno text null,
  cmd_status int not null default 0,
  cmd_data_hora datetime not null default current_timestamp,
  primary key (cmd_id),
  key satcmd_status (cmd_status)
) engine=InnoDB default charset=latin1;

alter table satlct
  add column lct_chave_cfe_cancelamento varchar(44) not null default '' after lct_chave_cfe,
  add column lct_numero_cfe int not null default 0,
  add column lct_numero_cfe_cancelamento int not null default 0,
  add column lct_xml_cfe longtext null,
  add column lct_assinatura_qrcode text null,
  add column lct_xml_cfe_cancelamento longtext null,
  add column lct_assinatura_qrcode_cancelamento text null,
  add column lct_situacao tinyint not null default 0,
  add column lct_last_status_cod int not null default 0,
  add column lct_last_status varchar(255) not null default '',
  add column lct_dt_processamento date null,
  add column lct_hr_processamento varchar(10) not null default '',
  add column lct_dt_cancelamento date null,
  add column lct_hr_cancelamento varchar(10) not null default '',
  add column lct_terminal varchar(255) not null default '',
  add column lct_usuario varchar(255) not null default '',
  add column lct_id_sat int not null default 0,
  add column lct_vlr_nota decimal(15,4) not null default 0,
  add column lct_dt_emissao date null,
  add column lct_hr_emissao varchar(10) not null default '',
  add column lct_dest_empresa int not null default 0,
  add column lct_dest_cliente int not null default 0,
  add column lct_dest_nome varchar(40) not null default '',
  add column lct_dest_cpf_cnpj varchar(20) not null default '',
  add column lct_caixa int not null default 0,
  add column lct_xml_envio_venda longtext null,
  add column lct_xml_envio_cancelamento longtext null;

-- requisicao_vinculo_estlct1v (the transfer request a note was issued for) comes with the NFC-e
-- document's tables.
