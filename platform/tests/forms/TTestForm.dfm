object TestForm: TTestForm
  Left = 10
  Top = 20
  Width = 300
  Height = 200
  Caption = 'Test'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'NanumGothic'
  Font.Style = []
  OldCreateOrder = False
  OnCreate = FormCreate
  PixelsPerInch = 96
  TextHeight = 13
  object Label1: TLabel
    Left = 4
    Top = 4
    Width = 60
    Height = 18
    AutoSize = False
    Caption = '시간'
  end
  object Button1: TButton
    Left = 4
    Top = 30
    Width = 80
    Height = 25
    Caption = '시작'
    TabOrder = 0
    OnClick = Button1Click
  end
  object Picker: TDateTimePicker
    Left = 90
    Top = 4
    Width = 121
    Height = 21
    CalAlignment = dtaLeft
    Date = 38405.4154398148
    Time = 38405.4154398148
    DateFormat = dfShort
    DateMode = dmUpDown
    ImeName = 'Microsoft IME 2003'
    Kind = dtkTime
    ParseInput = False
    TabOrder = 1
  end
  object Edit1: TEdit
    Left = 90
    Top = 30
    Width = 121
    Height = 21
    TabOrder = 2
  end
  object Plain: TMaskEdit
    Left = 90
    Top = 60
    Width = 40
    Height = 14
    BorderStyle = bsNone
    TabOrder = 3
    Text = '00'
  end
  object Masked: TMaskEdit
    Left = 140
    Top = 60
    Width = 15
    Height = 14
    BorderStyle = bsNone
    EditMask = '99'
    MaxLength = 2
    TabOrder = 4
    Text = '00'
  end
  object Timer1: TTimer
    Interval = 10
    OnTimer = Timer1Timer
  end
end
